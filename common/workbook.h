#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

class QImage;

// The font of a text cell.
struct WorkbookFont
{
    bool Bold = false;
    double Size = 0; // points; 0 the default
    QString Name;    // empty the default
    // A colour of the spreadsheet's standard palette: 1 black, 2 white, 3 red,
    // 4 green, 5 blue, 6 yellow, 7 magenta, 8 cyan; 0 (or any other) the default.
    int ColorIndex = 0;
};

// The printed page of a sheet. Margins in inches; a margin below 0 keeps the
// spreadsheet's default.
struct WorkbookPage
{
    bool Landscape = false;
    double LeftMargin = -1, RightMargin = -1, TopMargin = -1, BottomMargin = -1;
    double HeaderMargin = -1, FooterMargin = -1;
    // The centred footer; "&P" the page number, "&N" the number of pages.
    QString CenterFooter;
    int PaperSize = 0;  // 9 A4; 0 the printer's default
    int PrintScale = 0; // percent (10 to 400); 0 the default 100
};

// A spreadsheet file (.xlsx) written in one go: sheets, text and number cells
// by their A1 address (or row and column from 0), a few fonts and PNG
// pictures anchored at a cell. Every spreadsheet export of the program writes
// a new file through it. The file appears whole on Close or not at all: it is
// written under a temporary name beside its target and renamed, and the
// library's own scratch files go to a private temporary folder.
class Workbook
{
public:
    // A new workbook for `path`, which must not exist yet (UniqueExportFile).
    explicit Workbook(const QString &path);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    // False when the workbook could not be started; Error() says why.
    bool IsOpen() const;
    QString Error() const { return m_error; }
    QString Path() const { return m_path; }

    // Adds a sheet named `wanted`, made valid (at most 31 characters, none of
    // []:*?/\, not blank) and unique in the workbook (" (2)" ...). The sheet's
    // number, or -1; SheetName gives the name it got.
    int AddSheet(const QString &wanted);
    QString SheetName(int sheet) const;

    // Cells by A1 address ("A1", "C2", "AB10"); false for a bad address or a
    // sheet that does not exist.
    bool WriteText(int sheet, const QString &cell, const QString &text, const WorkbookFont &font = WorkbookFont());
    bool WriteText(int sheet, quint32 row, quint16 column, const QString &text,
                   const WorkbookFont &font = WorkbookFont());
    // `numberFormat` as the spreadsheet writes it ("0.00"); empty the general format.
    bool WriteNumber(int sheet, const QString &cell, double value, const QString &numberFormat = QString());
    bool WriteNumber(int sheet, quint32 row, quint16 column, double value,
                     const QString &numberFormat = QString());
    // A PNG picture with its top-left corner on the cell, shown `shown` pixels
    // large at 96 dpi whatever resolution the picture carries; an empty size
    // shows it one pixel to a pixel. The picture is kept in a private scratch
    // file until the workbook is written, not in memory.
    bool InsertPng(int sheet, const QString &cell, const QByteArray &png, const QSize &shown = QSize());
    // The same for a picture drawn here (written as PNG); false for a null picture.
    bool InsertPicture(int sheet, const QString &cell, const QImage &picture, const QSize &shown = QSize());
    // The sheet's printed page.
    bool SetPage(int sheet, const WorkbookPage &page);

    // Writes the file. False with `reason` when it could not be written whole;
    // no file is left at the path then.
    bool Close(QString *reason = nullptr);

    // The row and column (from 0) of an A1 address; false when it is none.
    static bool ParseCell(const QString &cell, quint32 &row, quint16 &column);
    // The pixel size and the resolution (dots per inch; 96 when the picture
    // names none) of a PNG; false when `png` is no PNG.
    static bool PngSize(const QByteArray &png, QSize &pixels, double &dpiX, double &dpiY);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QString m_error;
};
