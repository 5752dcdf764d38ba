#pragma once

#include "common/commondialog.h"

#include <QFont>
#include <QString>
#include <QStringList>

#include <array>
#include <memory>

class QPrinter;
class QWidget;

// The printer settings a print or page-setup dialog returns (the "device mode").
struct PrinterSettings
{
    QString PrinterName;
    qint16 Copies = 1;
    bool Collate = false;
    qint32 Orientation = 1;   // 1 portrait, 2 landscape
    qint32 PaperSize = 9;     // paper code: 1 letter, 5 legal, 8 A3, 9 A4, 11 A5 ...
    qint32 PrintQuality = 0;  // dots per inch, 0 unknown
};

// A printer object whose settings the print and page-setup dialogs copy their
// choice into. Each setter says whether the printer took the value; one that
// did not is skipped.
class DialogPrinter
{
public:
    virtual ~DialogPrinter() = default;
    virtual bool setCopies(qint32 copies) = 0;
    virtual bool setOrientation(qint32 orientation) = 0;
    virtual bool setPaperSize(qint32 paperSize) = 0;
    virtual bool setPrintQuality(qint32 quality) = 0;
};

// What each dialog is asked and what it answers. The runner shows the dialog;
// tests replace it with scripted answers.
struct FileDialogRequest
{
    bool Save = false;
    quint32 Flags = 0;
    QString FileName;
    QString InitDir, Title, DefaultExt;
    QStringList NameFilters; // as FileDialogNameFilters makes them
    int FilterIndex = 1;     // the starting entry, from 1
    QWidget *Owner = nullptr;
};
struct FileDialogAnswer
{
    bool Confirmed = false;
    QStringList Files;     // full paths
    int FilterIndex = 0;   // the chosen entry, from 1
    quint32 Flags = 0;     // the dialog's final flags
};

struct ColorDialogRequest
{
    quint32 Color = 0; // 0x00BBGGRR
    quint32 Flags = 0;
    std::array<quint32, 16> CustomColors{};
    QWidget *Owner = nullptr;
};
struct ColorDialogAnswer
{
    bool Confirmed = false;
    quint32 Color = 0;
    std::array<quint32, 16> CustomColors{};
};

struct FontDialogRequest
{
    QString FaceName;      // at most 31 characters
    qint32 Height = 0;     // negative: character height in pixels
    qint32 Weight = 400;   // 100 to 900
    bool Italic = false, Underline = false, StrikeOut = false;
    qint32 PointSize = 0;  // tenths of a point
    quint32 Color = 0;
    qint32 MinSize = 0, MaxSize = 0; // points
    quint32 Flags = 0;
    qint32 PrinterDC = 0;
    QWidget *Owner = nullptr;
};
struct FontDialogAnswer
{
    bool Confirmed = false;
    QString FaceName;
    qint32 Weight = 400;
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    qint32 PointSize = 0; // tenths of a point
    quint32 Color = 0;
    quint32 Flags = 0;
};

struct PrintDialogRequest
{
    quint32 Flags = 0;
    quint16 FromPage = 0, ToPage = 0;
    quint16 MinPage = 1, MaxPage = 65535;
    PrinterSettings Settings; // the instance's last settings
    QWidget *Owner = nullptr;
};
struct PrintDialogAnswer
{
    bool Confirmed = false;
    quint32 Flags = 0;
    quint16 FromPage = 0, ToPage = 0;
    PrinterSettings Settings;
    std::shared_ptr<QPrinter> Printer; // set up as chosen, ready to print on
};

struct PageSetupRequest
{
    quint32 Flags = 0;
    // Left, top, right, bottom; then the four minimum margins; in thousandths
    // of inches or hundredths of millimetres (Flags say which).
    std::array<qint32, 4> Margins{}, MinMargins{};
    PrinterSettings Settings;
    QWidget *Owner = nullptr;
};
struct PageSetupAnswer
{
    qint32 Result = 0; // not 0 (as 16 bits): confirmed
    std::array<qint32, 4> Margins{}, MinMargins{};
    PrinterSettings Settings;
};

class CommonDialogRunner
{
public:
    virtual ~CommonDialogRunner() = default;
    virtual FileDialogAnswer RunFileDialog(const FileDialogRequest &request) = 0;
    virtual ColorDialogAnswer RunColorDialog(const ColorDialogRequest &request) = 0;
    virtual FontDialogAnswer RunFontDialog(const FontDialogRequest &request) = 0;
    virtual PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &request) = 0;
    virtual PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &request) = 0;
};

// The dialogs of Qt: QFileDialog, QColorDialog, QFontDialog with a colour
// choice beside it, QPrintDialog and QPageSetupDialog.
CommonDialogRunner &QtCommonDialogRunner();

// The common dialogs behind one class: each method fills the dialog's request
// from plain arguments, runs it modally and hands the choices back through its
// in/out arguments; True for a confirmed dialog, False for a cancel or a
// failure (APIReturn 0; ExtendedError 0 after a cancel, otherwise the reason's
// code). A window keeps its own instance or uses TheCommonDialog().
class GCommonDialog
{
public:
    explicit GCommonDialog(CommonDialogRunner &runner = QtCommonDialogRunner());

    qint32 APIReturn() const { return m_apiReturn; }
    qint32 ExtendedError() const { return m_extendedError; }

    // `Owner` -1 (or null) means none. A Filename or FileTitle longer than 260
    // characters fails before the dialog opens (ExtendedError
    // BufferTooSmallError). Several chosen files: Filename is their folder
    // (the text before the first NUL of the dialog's answer) and
    // SelectedFiles() lists them.
    bool VBGetOpenFileName(QString &Filename, QString &FileTitle, bool FileMustExist, bool MultiSelect,
                           bool &ReadOnly, bool HideReadOnly, QString &Filter, qint32 &FilterIndex,
                           const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt,
                           QWidget *Owner, qint32 &flags);
    bool VBGetSaveFileName(QString &Filename, QString &FileTitle, bool OverWritePrompt, QString &Filter,
                           qint32 &FilterIndex, const QString &InitDir, const QString &DlgTitle,
                           const QString &DefaultExt, QWidget *Owner, qint32 &flags);
    // The display title of a file (its name without the folder); empty when
    // it has none or does not fit 260 characters.
    QString VBGetFileTitle(const QString &sFile) const;

    // `Color` 0x00BBGGRR; -1 after a cancel.
    bool VBChooseColor(qint32 &Color, bool AnyColor, bool FullOpen, bool DisableFullOpen, QWidget *Owner);
    // Custom colour 0 to 15; -1 for any other index (setting it changes nothing).
    qint32 CustomColor(qint16 index);
    void setCustomColor(qint16 index, qint32 iValue);

    // `CurFont` is changed only when confirmed; `flags` and `PrinterDC` are
    // written back before the dialog opens.
    bool VBChooseFont(QFont &CurFont, qint32 &PrinterDC, QWidget *Owner, qint32 &Color, qint32 MinSize,
                      qint32 MaxSize, qint32 &flags);

    // `hdc` receives the printer set up as chosen. `FromPage`/`ToPage` outside
    // 16 bits fail before the dialog opens.
    bool VBPrintDlg(std::shared_ptr<QPrinter> &hdc, qint32 &PrintRange, bool DisablePageNumbers, qint32 &FromPage,
                    qint32 &ToPage, bool DisableSelection, qint16 &Copies, bool ShowPrintToFile,
                    bool DisablePrintToFile, bool &PrintToFile, bool &Collate, bool PreventWarning, QWidget *Owner,
                    DialogPrinter *Printer);

    // Margins in whole inches (`Units` 0) or millimetres. Margins whose value
    // in the dialog's units does not fit 32 bits fail before it opens.
    bool VBPageSetupDlg(QWidget *Owner, bool DisableMargins, bool DisableOrientation, bool DisablePaper,
                        bool DisablePrinter, qint32 &LeftMargin, qint32 &MinLeftMargin, qint32 &RightMargin,
                        qint32 &MinRightMargin, qint32 &TopMargin, qint32 &MinTopMargin, qint32 &BottomMargin,
                        qint32 &MinBottomMargin, qint32 &PaperSize, qint32 &Orientation, qint32 &PrintQuality,
                        qint32 Units, DialogPrinter *Printer);

    // The files chosen in the last open or save dialog.
    QStringList SelectedFiles() const { return m_selectedFiles; }
    // The printer settings of the last print or page-setup dialog.
    PrinterSettings DeviceMode() const { return m_deviceMode; }

    // ExtendedError of a text that does not fit its buffer, or of page
    // numbers or margins out of range, refused before the dialog opens.
    static constexpr qint32 BufferTooSmallError = 0x3003;
    static constexpr qint32 BadArgumentError = 0x1008;

private:
    void Begin();
    void FillCustomColors();
    bool FileDialog(bool save, QString &Filename, QString &FileTitle, bool *ReadOnly, QString &Filter,
                    qint32 &FilterIndex, const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt,
                    QWidget *Owner, qint32 &flags, quint32 dialogFlags);
    static void CopyToPrinter(const PrinterSettings &settings, DialogPrinter *printer);

    CommonDialogRunner &m_runner;
    qint32 m_apiReturn = 0;
    qint32 m_extendedError = 0;
    std::array<quint32, 16> m_customColors{};
    bool m_customColorsFilled = false;
    PrinterSettings m_deviceMode;
    QStringList m_selectedFiles;
};

// The program-wide instance, created on first use.
GCommonDialog &TheCommonDialog();
