#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <array>
#include <optional>
#include <vector>

// The arithmetic of the common dialogs (GCommonDialog, common/ui): their flag
// words, the filter text, the text buffers, font sizes and page margins, in
// the numbering the program's callers pass and read.

namespace CommonDialogFlag {
// Open and save.
constexpr quint32 ReadOnly = 0x1;
constexpr quint32 OverwritePrompt = 0x2;
constexpr quint32 HideReadOnly = 0x4;
constexpr quint32 EnableHook = 0x20;
constexpr quint32 EnableTemplate = 0x40;
constexpr quint32 AllowMultiSelect = 0x200;
constexpr quint32 FileMustExist = 0x1000;
// Colour.
constexpr quint32 RgbInit = 0x1;
constexpr quint32 FullOpen = 0x2;
constexpr quint32 PreventFullOpen = 0x4;
constexpr quint32 ColorEnableHook = 0x10;
constexpr quint32 ColorEnableTemplate = 0x20;
constexpr quint32 SolidColor = 0x80;
constexpr quint32 AnyColor = 0x100;
// Font.
constexpr quint32 ScreenFonts = 0x1;
constexpr quint32 PrinterFonts = 0x2;
constexpr quint32 FontEnableHook = 0x8;
constexpr quint32 FontEnableTemplate = 0x10;
constexpr quint32 InitToLogFont = 0x40;
constexpr quint32 Effects = 0x100;
constexpr quint32 ApplyButton = 0x200;
constexpr quint32 LimitSize = 0x2000;
// Print.
constexpr quint32 Selection = 0x1;
constexpr quint32 PageNumbers = 0x2;
constexpr quint32 NoSelection = 0x4;
constexpr quint32 NoPageNumbers = 0x8;
constexpr quint32 Collate = 0x10;
constexpr quint32 PrintToFile = 0x20;
constexpr quint32 NoWarning = 0x80;
constexpr quint32 ReturnDc = 0x100;
constexpr quint32 PrintHooksAndTemplates = 0x1000 | 0x2000 | 0x4000 | 0x8000;
constexpr quint32 UseDevModeCopiesAndCollate = 0x40000;
constexpr quint32 DisablePrintToFile = 0x80000;
constexpr quint32 HidePrintToFile = 0x100000;
// Page setup.
constexpr quint32 MinMargins = 0x1;
constexpr quint32 Margins = 0x2;
constexpr quint32 ThousandthsOfInches = 0x4;
constexpr quint32 HundredthsOfMillimeters = 0x8;
constexpr quint32 DisableMargins = 0x10;
constexpr quint32 DisablePrinter = 0x20;
constexpr quint32 DisableOrientation = 0x100;
constexpr quint32 DisablePaper = 0x200;
} // namespace CommonDialogFlag

// Length of the file-name and file-title buffers of the file dialogs.
constexpr int CommonDialogBufferLength = 260;

// ---------------------------------------------------------------- filters

// A filter text is description and pattern for each entry, every part
// separated by "|" or ":" ("Text (*.txt)|*.txt|All files|*.*"). The list form
// the dialog reads: every separator a NUL, two NULs appended.
QString FilterListForm(const QString &filter);

struct FilterEntry
{
    QString Description;
    QString Pattern; // one or more patterns separated by ";"
};
// The entries of a filter text, as the dialog reads its list form: the list
// ends at the first empty description; a last description without a pattern
// gets an empty one.
std::vector<FilterEntry> FilterEntries(const QString &filter);

// The entries as the file dialog's name filters, "Description (*.a *.b)"
// (one per entry, in order); an entry without a pattern matches every file.
QStringList FileDialogNameFilters(const QString &filter);

// The chosen entry alone (number `index` from 1): its description, a NUL and
// its pattern; empty when the number lies outside the list.
QString ChosenFilterEntry(const QString &filter, int index);

// A returned text buffer up to its first NUL.
QString TextUpToNull(const QString &buffer);

// ---------------------------------------------------------------- flags

// The open dialog's flags: the four choices' bits and the caller's flags
// without the hook and template bits.
quint32 OpenFileFlags(bool fileMustExist, bool multiSelect, bool readOnly, bool hideReadOnly, quint32 callerFlags);
// The save dialog's: overwrite prompt, the caller's flags without hook and
// template bits, and always the hidden read-only box.
quint32 SaveFileFlags(bool overwritePrompt, quint32 callerFlags);
// The colour dialog's: any or solid colours, the starting colour, full open
// or its prevention.
quint32 ColorDialogFlags(bool anyColor, bool fullOpen, bool disableFullOpen);

// The font dialog's flags and printer as they are written back to the caller
// before the dialog opens. `currentPrinterDc` is the application's current
// printer (0: none), taken when the caller gives none (-1) but asks for
// printer fonts.
struct FontDialogSetup
{
    quint32 Flags = 0;
    qint32 PrinterDC = 0;
};
FontDialogSetup FontDialogFlags(qint32 printerDc, quint32 flags, quint32 color, qint32 minSize, qint32 maxSize,
                                qint32 currentPrinterDc);

// The starting font height: minus points x vertical pixels per inch / 72,
// halves to even.
qint32 FontHeightFromPoints(double points, int pixelsPerInchY);
// Points in tenths, halves to even.
qint32 TenthsOfPoint(double points);

// The print dialog's flags.
quint32 PrintDialogFlags(qint32 printRange, bool disablePageNumbers, bool disableSelection, bool showPrintToFile,
                         bool disablePrintToFile, bool printToFile, bool collate, bool preventWarning);
// PrintRange of the dialog's final flags: 1 pages, 2 selection, 0 all.
qint32 PrintRangeFromFlags(quint32 flags);

// The page-setup dialog's flags; `units` 0 gives thousandths of inches,
// anything else hundredths of millimetres.
quint32 PageSetupFlags(bool disableMargins, bool disableOrientation, bool disablePaper, bool disablePrinter,
                       qint32 units);
// 1000 for inches (units 0), 100 for millimetres.
qint32 MarginFactor(qint32 units);
// A margin in whole inches or millimetres in the dialog's units; nullopt
// when it does not fit 32 bits.
std::optional<qint32> MarginToDialog(qint32 margin, qint32 units);
// The dialog's value back in whole units, halves to even.
qint32 MarginFromDialog(qint32 value, qint32 units);

// ---------------------------------------------------------------- colours

// The custom colours' first filling: the display elements' colours 0 to 15
// (0x00BBGGRR) as the application palette gives them.
std::array<quint32, 16> SystemCustomColours();
