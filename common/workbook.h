#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <memory>

// The font of a text cell.
struct WorkbookFont
{
    bool Bold = false;
    double Size = 0; // points; 0 the default
    QString Name;    // empty the default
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
    bool WriteNumber(int sheet, const QString &cell, double value);
    bool WriteNumber(int sheet, quint32 row, quint16 column, double value);
    // A PNG picture with its top-left corner on the cell, at its own size.
    bool InsertPng(int sheet, const QString &cell, const QByteArray &png);

    // Writes the file. False with `reason` when it could not be written whole;
    // no file is left at the path then.
    bool Close(QString *reason = nullptr);

    // The row and column (from 0) of an A1 address; false when it is none.
    static bool ParseCell(const QString &cell, quint32 &row, quint16 &column);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_path;
    QString m_error;
};
