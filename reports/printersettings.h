#pragma once

#include <QPageLayout>
#include <QString>
#include <QtGlobal>

#include <optional>

// The program-wide printer settings: the page margins of the report-text
// editor and of new report documents, the paper of the default printer (shown in the editor's status bar)
// and whether a printer exists at all (the printer set-up command is inert
// without one). Filled only by ReadPrinterSettings, at start-up and after the
// printer set-up dialog (TakePageLayout then keeps the paper and margins chosen
// there, with or without a printer).

struct PrinterSettingsRecord
{
    float LeftMargin = 1440;  // twips, always 1440
    float RightMargin = 1440; // twips, always 1440
    float TopMargin = 1440;    // twips
    float BottomMargin = 1440; // twips
    qint32 PaperKind = 0;     // Windows paper code (9 is A4)
    QString PaperName;        // from PaperNameOf(PaperKind)
    bool PrinterAvailable = false;
};

// The one record; empty (no paper name, no printer) until ReadPrinterSettings.
PrinterSettingsRecord &PrinterSettings();

// The fixed English name of a Windows paper code; "Custom size" for codes
// without a name (0 included). Code 16 keeps its leading blank.
QString PaperNameOf(qint32 paperKind);

// What the platform tells about its default printer.
class PrinterInformation
{
public:
    virtual ~PrinterInformation() = default;
    // False when the system has no usable printer.
    virtual bool HasDefaultPrinter() const = 0;
    // The default printer's paper as a Windows paper code; nullopt when it
    // cannot be read (the previous code stays).
    virtual std::optional<qint32> DefaultPaperKind() const = 0;
};

// Fills PrinterSettings() from `info`: margins 1440; no printer: A4 (9) and
// PrinterAvailable false; a paper code that cannot be read keeps the previous
// one; the name from the table.
void ReadPrinterSettings(const PrinterInformation &info);

// The same with the installed printer information (the windows of the reports
// install the system's; until then: no printer).
void ReadPrinterSettings();
void SetPrinterInformation(const PrinterInformation *info);

// Keeps the paper and margins of `layout` (chosen in the printer set-up) as
// the program's paper and margins; an invalid layout changes nothing.
void TakePageLayout(const QPageLayout &layout);

// The program's paper (when it has a known size) and margins on `document`.
class ReportDocument;
void ApplyPrinterSettings(ReportDocument &document);
