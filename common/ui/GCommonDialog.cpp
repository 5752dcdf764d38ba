/*
 * Runs the file, colour, font, print and page-setup dialogs for callers that pass plain values by
 * reference and read the results back from them. Each dialog call on GCommonDialog clears the last
 * result codes, packs its arguments into a request, hands that to a CommonDialogRunner and unpacks
 * the answer; QtRunner is the runner that shows real Qt dialogs. Printer settings, custom colours
 * and the selected files stay in the object between calls, so a confirmed print dialog seeds the
 * next page setup and the reverse. Cancelling differs: the file and colour calls overwrite
 * arguments, the print and page-setup calls leave them alone.
 */
#include "common/ui/GCommonDialog.h"

#include "common/plotcanvas.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

namespace {

using namespace CommonDialogFlag;

// Paper codes of the printer settings and the page sizes they name.
struct PaperCode {
    qint32 code;
    QPageSize::PageSizeId id;
};
// Searched in both directions, by code and by size. Each code and each size stands here once, so
// the order of the rows does not matter; a new row must keep that.
constexpr PaperCode kPaperCodes[] = {
    {1, QPageSize::Letter}, {5, QPageSize::Legal}, {7, QPageSize::Executive}, {8, QPageSize::A3},
    {9, QPageSize::A4},     {11, QPageSize::A5},   {13, QPageSize::B5},       {20, QPageSize::Comm10E},
    {27, QPageSize::DLE},   {28, QPageSize::C5E},  {3, QPageSize::Tabloid},
};

qint32 PaperCodeOf(QPageSize::PageSizeId id)
{
    for (const PaperCode &p : kPaperCodes)
        if (p.id == id)
            return p.code;
    return 256; // a size of its own
}

// A code outside the table gives A4. That includes the 256 PaperCodeOf returns for an unlisted
// size, so such a size comes back as A4 when the stored settings are applied again.
QPageSize::PageSizeId PageSizeOf(qint32 code)
{
    for (const PaperCode &p : kPaperCodes)
        if (p.code == code)
            return p.id;
    return QPageSize::A4;
}

// Sets up a fresh printer before a dialog is shown on it; SettingsOf reads the same printer back
// afterwards.
void ApplySettings(QPrinter &printer, const PrinterSettings &s)
{
    // Qt takes an empty printer name as a request for PDF output, so an empty name is not passed
    // on and the default printer stays.
    if (!s.PrinterName.isEmpty())
        printer.setPrinterName(s.PrinterName);
    // Zero or negative counts become one copy.
    printer.setCopyCount(qMax<int>(1, s.Copies));
    printer.setCollateCopies(s.Collate);
    // Orientation is 2 for landscape; every other value, 0 included, counts as portrait.
    // SettingsOf writes only 1 or 2.
    printer.setPageOrientation(s.Orientation == 2 ? QPageLayout::Landscape : QPageLayout::Portrait);
    printer.setPageSize(QPageSize(PageSizeOf(s.PaperSize)));
}

PrinterSettings SettingsOf(const QPrinter &printer)
{
    PrinterSettings s;
    s.PrinterName = printer.printerName();
    // Bounded to 1..32767 so that the cast to 16 bits cannot wrap into a negative count.
    s.Copies = static_cast<qint16>(qBound(1, printer.copyCount(), 32767));
    s.Collate = printer.collateCopies();
    s.Orientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    s.PaperSize = PaperCodeOf(printer.pageLayout().pageSize().id());
    // The quality is stored as the printer's resolution in dots per inch.
    s.PrintQuality = printer.resolution();
    return s;
}

// The font dialog with a colour choice below it.
class FontAndColorDialog : public QDialog
{
public:
    // Builds a font dialog as a plain child widget above one row that holds the optional colour
    // button and the OK and Cancel of the whole. The colour button exists only with `effects`;
    // without it Color() returns the colour passed in.
    FontAndColorDialog(const QFont &font, const QColor &color, bool effects, QWidget *parent)
        : QDialog(parent)
        , m_color(color)
    {
        setWindowTitle(QFontDialog::tr("Select Font"));
        fonts = new QFontDialog(font, this);
        // The embedded dialog's own buttons would close only itself, not this window, so they are
        // left out and the button box below takes their place.
        fonts->setOptions(QFontDialog::NoButtons);
        // A QFontDialog is a top-level window by default even with a parent; as Qt::Widget it can
        // sit in the layout.
        fonts->setWindowFlags(Qt::Widget);
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(fonts);
        auto *row = new QHBoxLayout;
        if (effects) {
            colorButton = new QPushButton(QColorDialog::tr("Color"), this);
            connect(colorButton, &QPushButton::clicked, this, [this] {
                const QColor chosen = QColorDialog::getColor(m_color, this);
                // getColor returns an invalid colour when cancelled, and then the earlier choice
                // stays.
                if (chosen.isValid()) {
                    m_color = chosen;
                    ShowColor();
                }
            });
            row->addWidget(colorButton);
            ShowColor();
        }
        auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        row->addStretch(1);
        row->addWidget(buttons);
        layout->addLayout(row);
    }

    QFont Font() const { return fonts->currentFont(); }
    QColor Color() const { return m_color; }

private:
    // Needs colorButton, so it may be called only when the dialog was built with `effects`.
    void ShowColor()
    {
        QPixmap swatch(16, 16);
        swatch.fill(m_color);
        colorButton->setIcon(QIcon(swatch));
    }

    QFontDialog *fonts = nullptr;
    QPushButton *colorButton = nullptr;
    QColor m_color;
};

class QtRunner final : public CommonDialogRunner
{
public:
    FileDialogAnswer RunFileDialog(const FileDialogRequest &r) override
    {
        QFileDialog dialog(r.Owner, r.Title, r.InitDir);
        dialog.setAcceptMode(r.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        // Saving must allow a name that does not exist yet. When opening, multiple selection is
        // tested first, and its mode takes existing files only, whether or not FileMustExist is
        // set.
        if (r.Save)
            dialog.setFileMode(QFileDialog::AnyFile);
        else if (r.Flags & AllowMultiSelect)
            dialog.setFileMode(QFileDialog::ExistingFiles);
        else
            dialog.setFileMode((r.Flags & FileMustExist) ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        // Qt asks before overwriting unless told not to, so the missing flag has to switch the
        // question off.
        if (r.Save && !(r.Flags & OverwritePrompt))
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (!r.NameFilters.isEmpty()) {
            dialog.setNameFilters(r.NameFilters);
            // FilterIndex counts from 1: index 2 selects NameFilters.at(1). Zero or an index past
            // the end leaves the dialog's own first choice.
            if (r.FilterIndex >= 1 && r.FilterIndex <= r.NameFilters.size())
                dialog.selectNameFilter(r.NameFilters.at(r.FilterIndex - 1));
        }
        if (!r.DefaultExt.isEmpty())
            dialog.setDefaultSuffix(r.DefaultExt);
        if (!r.FileName.isEmpty())
            dialog.selectFile(r.FileName);
        FileDialogAnswer a;
        a.Flags = r.Flags;
        if (dialog.exec() != QDialog::Accepted)
            return a;
        a.Confirmed = true;
        a.Files = dialog.selectedFiles();
        // Back to counting from 1. A filter not found gives -1 + 1 = 0, meaning none.
        a.FilterIndex = static_cast<int>(r.NameFilters.indexOf(dialog.selectedNameFilter())) + 1;
        return a;
    }

    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &r) override
    {
        // Qt keeps the custom colours for the whole application, not per dialog, so they are
        // loaded before the dialog is built and read back after it closes.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, OleColorToQColor(r.CustomColors[static_cast<size_t>(i)]));
        QColorDialog dialog(OleColorToQColor(r.Color), r.Owner);
        ColorDialogAnswer a;
        a.Confirmed = dialog.exec() == QDialog::Accepted;
        // Invalid unless the dialog was accepted, so Color has meaning only together with
        // Confirmed.
        a.Color = QColorToOleColor(dialog.selectedColor());
        for (int i = 0; i < 16; ++i)
            a.CustomColors[static_cast<size_t>(i)] = QColorToOleColor(QColorDialog::customColor(i));
        return a;
    }

    FontDialogAnswer RunFontDialog(const FontDialogRequest &r) override
    {
        QFont font(r.FaceName);
        // Sizes travel in tenths of a point: 105 is 10.5 points. QFont needs a size above zero, so
        // zero or less falls back to 8 points.
        font.setPointSizeF(r.PointSize / 10.0 > 0 ? r.PointSize / 10.0 : 8.0);
        font.setWeight(static_cast<QFont::Weight>(qBound(1, r.Weight, 1000)));
        font.setItalic(r.Italic);
        font.setUnderline(r.Underline);
        font.setStrikeOut(r.StrikeOut);
        FontAndColorDialog dialog(font, OleColorToQColor(r.Color), (r.Flags & Effects) != 0, r.Owner);
        FontDialogAnswer a;
        // A cancelled answer carries just the flags and colour it was asked with; the other fields
        // keep their defaults.
        a.Flags = r.Flags;
        a.Color = r.Color;
        if (dialog.exec() != QDialog::Accepted)
            return a;
        const QFont chosen = dialog.Font();
        a.Confirmed = true;
        a.FaceName = chosen.family().left(31);
        a.Weight = chosen.weight();
        // Heavier weights such as Black count as bold too; the exact value travels in Weight.
        a.Bold = chosen.weight() >= QFont::Bold;
        a.Italic = chosen.italic();
        a.Underline = chosen.underline();
        a.StrikeOut = chosen.strikeOut();
        a.PointSize = TenthsOfPoint(chosen.pointSizeF());
        // The limits are whole points while PointSize is in tenths: with MinSize 8, a chosen 6
        // points (60) becomes 80. A limit of zero or less is ignored, and the maximum, applied
        // last, wins if the two cross.
        if (r.Flags & LimitSize) {
            if (r.MinSize > 0)
                a.PointSize = qMax(a.PointSize, r.MinSize * 10);
            if (r.MaxSize > 0)
                a.PointSize = qMin(a.PointSize, r.MaxSize * 10);
        }
        if (r.Flags & Effects)
            a.Color = QColorToOleColor(dialog.Color());
        return a;
    }

    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &r) override
    {
        // Shared because the confirmed printer goes back in the answer and must outlive this call
        // and its dialog.
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        ApplySettings(*printer, r.Settings);
        if (r.Flags & UseDevModeCopiesAndCollate)
            printer->setCollateCopies(r.Settings.Collate || (r.Flags & Collate));
        printer->setFromTo(r.FromPage, r.ToPage);
        // Page numbers win when both range bits are set.
        printer->setPrintRange((r.Flags & PageNumbers) ? QPrinter::PageRange
                               : (r.Flags & Selection) ? QPrinter::Selection
                                                       : QPrinter::AllPages);
        QPrintDialog dialog(printer.get(), r.Owner);
        QAbstractPrintDialog::PrintDialogOptions options = QAbstractPrintDialog::PrintShowPageSize
            | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintCurrentPage;
        // These flags say what to take away, so each option is added when its flag is absent.
        if (!(r.Flags & NoPageNumbers))
            options |= QAbstractPrintDialog::PrintPageRange;
        if (!(r.Flags & NoSelection))
            options |= QAbstractPrintDialog::PrintSelection;
        if (!(r.Flags & (HidePrintToFile | DisablePrintToFile)))
            options |= QAbstractPrintDialog::PrintToFile;
        dialog.setOptions(options);
        dialog.setMinMax(r.MinPage, r.MaxPage);
        PrintDialogAnswer a;
        if (dialog.exec() != QDialog::Accepted)
            return a;
        a.Confirmed = true;
        // The three bits are cleared first and rebuilt from the printer, so the answer shows what
        // the user chose, not what was requested. A range that is neither pages nor selection
        // leaves both range bits clear.
        a.Flags = r.Flags & ~(PageNumbers | Selection | PrintToFile);
        if (printer->printRange() == QPrinter::PageRange)
            a.Flags |= PageNumbers;
        else if (printer->printRange() == QPrinter::Selection)
            a.Flags |= Selection;
        if (!printer->outputFileName().isEmpty())
            a.Flags |= PrintToFile;
        a.FromPage = static_cast<quint16>(printer->fromPage());
        a.ToPage = static_cast<quint16>(printer->toPage());
        a.Settings = SettingsOf(*printer);
        a.Printer = printer;
        return a;
    }

    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &r) override
    {
        QPrinter printer(QPrinter::HighResolution);
        ApplySettings(printer, r.Settings);
        const bool inches = (r.Flags & ThousandthsOfInches) != 0;
        // Margins are whole thousandths of an inch or hundredths of a millimetre: 2540 / 100 is
        // 25.4 mm, and 1000 / 1000 is 1 inch.
        const double factor = inches ? 1000.0 : 100.0;
        const QPageLayout::Unit unit = inches ? QPageLayout::Inch : QPageLayout::Millimeter;
        // Left, top, right, bottom.
        printer.setPageMargins(QMarginsF(r.Margins[0] / factor, r.Margins[1] / factor, r.Margins[2] / factor,
                                         r.Margins[3] / factor),
                               unit);
        QPageSetupDialog dialog(&printer, r.Owner);
        PageSetupAnswer a;
        if (dialog.exec() != QDialog::Accepted)
            return a;
        a.Result = 1;
        QPageLayout layout = printer.pageLayout();
        // The dialog may have left the layout in another unit; setUnits converts the margins, so
        // the same factor fits on the way back.
        layout.setUnits(unit);
        const QMarginsF m = layout.margins();
        const QMarginsF min = layout.minimumMargins();
        // Rounds instead of truncating, so a product just under a whole number, such as 2539.9999,
        // still gives 2540.
        auto dialogUnits = [factor](double v) { return static_cast<qint32>(std::nearbyint(v * factor)); };
        a.Margins = {dialogUnits(m.left()), dialogUnits(m.top()), dialogUnits(m.right()), dialogUnits(m.bottom())};
        a.MinMargins = {dialogUnits(min.left()), dialogUnits(min.top()), dialogUnits(min.right()),
                        dialogUnits(min.bottom())};
        a.Settings = SettingsOf(printer);
        return a;
    }
};

// A text of exactly the buffer length passes here, while VBGetFileTitle accepts only shorter
// titles.
bool FitsBuffer(const QString &text)
{
    return text.size() <= CommonDialogBufferLength;
}

} // namespace

CommonDialogRunner &QtCommonDialogRunner()
{
    static QtRunner runner;
    return runner;
}

GCommonDialog &TheCommonDialog()
{
    // One object for all callers of this function, which is how printer settings and custom
    // colours carry over from one window to another.
    static GCommonDialog dialog;
    return dialog;
}

// Keeps only a reference, so the runner must outlive this object.
GCommonDialog::GCommonDialog(CommonDialogRunner &runner)
    : m_runner(runner)
{
}

// Must come before any argument check in a dialog call, since a failed check stores its code in
// m_extendedError.
void GCommonDialog::Begin()
{
    m_apiReturn = 0;
    m_extendedError = 0;
}

// Loads the system's colours on first use only; later calls keep what the user or setCustomColor
// has changed.
void GCommonDialog::FillCustomColors()
{
    if (m_customColorsFilled)
        return;
    m_customColors = SystemCustomColours();
    m_customColorsFilled = true;
}

// Shared by the open and save calls. Filter goes in as the whole list and comes out as the chosen
// entry, so a caller that reuses the variable must fill it again before the next call. Any
// failure, cancelling included, empties the caller's texts and flags through `reset`.
bool GCommonDialog::FileDialog(bool save, QString &Filename, QString &FileTitle, bool *ReadOnly, QString &Filter,
                               qint32 &FilterIndex, const QString &InitDir, const QString &DlgTitle,
                               const QString &DefaultExt, QWidget *Owner, qint32 &flags, quint32 dialogFlags)
{
    Begin();
    auto reset = [&] {
        Filename.clear();
        FileTitle.clear();
        Filter.clear();
        flags = 0;
        // The value left after a failure tells the two kinds apart: 0 for save, -1 for open.
        FilterIndex = save ? 0 : -1;
        m_selectedFiles.clear();
    };
    if (!FitsBuffer(Filename) || !FitsBuffer(FileTitle)) {
        m_extendedError = BufferTooSmallError;
        reset();
        return false;
    }
    FileDialogRequest request;
    request.Save = save;
    request.Flags = dialogFlags;
    request.FileName = TextUpToNull(Filename);
    request.InitDir = InitDir;
    request.Title = DlgTitle;
    request.DefaultExt = DefaultExt;
    request.NameFilters = FileDialogNameFilters(Filter);
    request.FilterIndex = FilterIndex;
    request.Owner = Owner;
    const FileDialogAnswer answer = m_runner.RunFileDialog(request);
    // A confirmed answer without files counts as cancelled, which keeps the at(0) calls below
    // within range.
    m_apiReturn = answer.Confirmed && !answer.Files.isEmpty() ? 1 : 0;
    if (m_apiReturn != 1) {
        reset();
        return false;
    }
    // With several files the caller's Filename holds just the folder, so the full list is kept
    // here.
    m_selectedFiles = answer.Files;
    if (answer.Files.size() == 1) {
        Filename = QDir::toNativeSeparators(answer.Files.at(0));
        FileTitle = QFileInfo(answer.Files.at(0)).fileName();
    } else {
        // The answer lists the folder, then the names: the text before the
        // first NUL is the folder.
        Filename = QDir::toNativeSeparators(QFileInfo(answer.Files.at(0)).absolutePath());
        FileTitle.clear();
    }
    flags = static_cast<qint32>(answer.Flags);
    FilterIndex = answer.FilterIndex;
    // Reads the old list before the assignment replaces it.
    Filter = ChosenFilterEntry(Filter, answer.FilterIndex);
    // The flag name is qualified because the parameter ReadOnly hides it. The caller's value is
    // only ever raised to true here, never cleared; saving passes null.
    if (ReadOnly != nullptr && (answer.Flags & CommonDialogFlag::ReadOnly))
        *ReadOnly = true;
    return true;
}

bool GCommonDialog::VBGetOpenFileName(QString &Filename, QString &FileTitle, bool FileMustExist, bool MultiSelect,
                                      bool &ReadOnly, bool HideReadOnly, QString &Filter, qint32 &FilterIndex,
                                      const QString &InitDir, const QString &DlgTitle, const QString &DefaultExt,
                                      QWidget *Owner, qint32 &flags)
{
    const quint32 dialogFlags =
        OpenFileFlags(FileMustExist, MultiSelect, ReadOnly, HideReadOnly, static_cast<quint32>(flags));
    return FileDialog(false, Filename, FileTitle, &ReadOnly, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt,
                      Owner, flags, dialogFlags);
}

bool GCommonDialog::VBGetSaveFileName(QString &Filename, QString &FileTitle, bool OverWritePrompt, QString &Filter,
                                      qint32 &FilterIndex, const QString &InitDir, const QString &DlgTitle,
                                      const QString &DefaultExt, QWidget *Owner, qint32 &flags)
{
    const quint32 dialogFlags = SaveFileFlags(OverWritePrompt, static_cast<quint32>(flags));
    return FileDialog(true, Filename, FileTitle, nullptr, Filter, FilterIndex, InitDir, DlgTitle, DefaultExt, Owner,
                      flags, dialogFlags);
}

// Returns the part after the last separator: "C:\data\run.txt" gives "run.txt". A path ending in a
// separator, or a title that reaches the buffer length, gives an empty text.
QString GCommonDialog::VBGetFileTitle(const QString &sFile) const
{
    // Names from other systems may use backslashes between folders.
    QString path = TextUpToNull(sFile);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString title = QFileInfo(path).fileName();
    return title.size() < CommonDialogBufferLength ? title : QString();
}

bool GCommonDialog::VBChooseColor(qint32 &Color, bool AnyColor, bool FullOpen, bool DisableFullOpen, QWidget *Owner)
{
    Begin();
    FillCustomColors();
    ColorDialogRequest request;
    // Keeps the 24 colour bits. The -1 left by a cancelled call therefore opens the next dialog on
    // 0xFFFFFF, white.
    request.Color = static_cast<quint32>(Color) & 0x00FFFFFFu;
    request.Flags = ColorDialogFlags(AnyColor, FullOpen, DisableFullOpen);
    request.CustomColors = m_customColors;
    request.Owner = Owner;
    const ColorDialogAnswer answer = m_runner.RunColorDialog(request);
    // The dialog edits the custom colours in place, confirmed or not.
    m_customColors = answer.CustomColors;
    m_apiReturn = answer.Confirmed ? 1 : 0;
    if (!answer.Confirmed) {
        // Cannot be mistaken for a colour, since a confirmed one lies in 0..0xFFFFFF.
        Color = -1;
        return false;
    }
    Color = static_cast<qint32>(answer.Color & 0x00FFFFFFu);
    return true;
}

qint32 GCommonDialog::CustomColor(qint16 index)
{
    FillCustomColors();
    if (index < 0 || index > 15)
        return -1;
    return static_cast<qint32>(m_customColors[static_cast<size_t>(index)]);
}

void GCommonDialog::setCustomColor(qint16 index, qint32 iValue)
{
    // Filled first even when only one entry is set; otherwise a later first fill would overwrite
    // the value stored here.
    FillCustomColors();
    if (index < 0 || index > 15)
        return;
    m_customColors[static_cast<size_t>(index)] = static_cast<quint32>(iValue);
}

bool GCommonDialog::VBChooseFont(QFont &CurFont, qint32 &PrinterDC, QWidget *Owner, qint32 &Color, qint32 MinSize,
                                 qint32 MaxSize, qint32 &flags)
{
    Begin();
    const qint32 currentPrinter = QPrinterInfo::defaultPrinter().isNull() ? 0 : 1;
    const FontDialogSetup setup = FontDialogFlags(PrinterDC, static_cast<quint32>(flags), static_cast<quint32>(Color),
                                                  MinSize, MaxSize, currentPrinter);
    // Written back before the dialog runs, so flags and PrinterDC may have changed even when the
    // user cancels.
    flags = static_cast<qint32>(setup.Flags);
    PrinterDC = setup.PrinterDC;

    const QScreen *screen = QGuiApplication::primaryScreen();
    const int dpiY = screen != nullptr ? qRound(screen->logicalDotsPerInchY()) : 96;
    // A font sized in pixels reports a point size of -1 and is converted: 16 pixels at 96 dots per
    // inch are 16 * 72 / 96 = 12 points.
    const double points = CurFont.pointSizeF() > 0 ? CurFont.pointSizeF() : CurFont.pixelSize() * 72.0 / dpiY;
    FontDialogRequest request;
    request.FaceName = CurFont.family().left(31);
    request.Height = FontHeightFromPoints(points, dpiY);
    request.Weight = CurFont.weight();
    request.Italic = CurFont.italic();
    request.Underline = CurFont.underline();
    request.StrikeOut = CurFont.strikeOut();
    request.PointSize = TenthsOfPoint(points);
    request.Color = static_cast<quint32>(Color);
    request.MinSize = MinSize;
    request.MaxSize = MaxSize;
    request.Flags = setup.Flags;
    request.PrinterDC = PrinterDC;
    request.Owner = Owner;
    const FontDialogAnswer answer = m_runner.RunFontDialog(request);
    m_apiReturn = answer.Confirmed ? 1 : 0;
    if (!answer.Confirmed)
        return false;
    flags = static_cast<qint32>(answer.Flags);
    Color = static_cast<qint32>(answer.Color);
    CurFont.setBold(answer.Bold);
    CurFont.setItalic(answer.Italic);
    CurFont.setStrikeOut(answer.StrikeOut);
    CurFont.setUnderline(answer.Underline);
    // Comes after setBold, which sets only the standard bold or normal weight: for an answer of
    // 900, setBold gives 700 and this line restores 900.
    CurFont.setWeight(static_cast<QFont::Weight>(qBound(1, answer.Weight, 1000)));
    // A size of zero or less keeps the font's present size, as QFont accepts only positive ones.
    if (answer.PointSize > 0)
        CurFont.setPointSizeF(answer.PointSize / 10.0);
    CurFont.setFamily(TextUpToNull(answer.FaceName));
    return true;
}

// Passes on four of the settings; printer name and collation are not among them. Does nothing
// without a printer.
void GCommonDialog::CopyToPrinter(const PrinterSettings &settings, DialogPrinter *printer)
{
    if (printer == nullptr)
        return;
    // Each setting the printer refuses is skipped.
    printer->setCopies(settings.Copies);
    printer->setOrientation(settings.Orientation);
    printer->setPaperSize(settings.PaperSize);
    printer->setPrintQuality(settings.PrintQuality);
}

bool GCommonDialog::VBPrintDlg(std::shared_ptr<QPrinter> &hdc, qint32 &PrintRange, bool DisablePageNumbers,
                               qint32 &FromPage, qint32 &ToPage, bool DisableSelection, qint16 &Copies,
                               bool ShowPrintToFile, bool DisablePrintToFile, bool &PrintToFile, bool &Collate,
                               bool PreventWarning, QWidget *Owner, DialogPrinter *Printer)
{
    Begin();
    // The request holds pages in 16 bits, where 65536 would wrap to 0, so anything outside
    // 0..65535 is refused before the dialog appears and the arguments stay as they were.
    auto isPage = [](qint32 page) { return page >= 0 && page <= 65535; };
    if (!isPage(FromPage) || !isPage(ToPage)) {
        m_extendedError = BadArgumentError;
        return false;
    }
    PrintDialogRequest request;
    request.Flags = PrintDialogFlags(PrintRange, DisablePageNumbers, DisableSelection, ShowPrintToFile,
                                     DisablePrintToFile, PrintToFile, Collate, PreventWarning);
    request.FromPage = static_cast<quint16>(FromPage);
    request.ToPage = static_cast<quint16>(ToPage);
    // The dialog starts from the settings of the last confirmed print or page setup; Copies is
    // only written, on success.
    request.Settings = m_deviceMode;
    request.Owner = Owner;
    const PrintDialogAnswer answer = m_runner.RunPrintDialog(request);
    m_apiReturn = answer.Confirmed ? 1 : 0;
    if (!answer.Confirmed)
        return false;
    hdc = answer.Printer;
    PrintRange = PrintRangeFromFlags(answer.Flags);
    FromPage = answer.FromPage;
    ToPage = answer.ToPage;
    // Qualified because the parameter of the same name hides the flag.
    PrintToFile = (answer.Flags & CommonDialogFlag::PrintToFile) != 0;
    m_deviceMode = answer.Settings;
    Copies = m_deviceMode.Copies;
    Collate = m_deviceMode.Collate;
    CopyToPrinter(m_deviceMode, Printer);
    return true;
}

bool GCommonDialog::VBPageSetupDlg(QWidget *Owner, bool DisableMargins, bool DisableOrientation, bool DisablePaper,
                                   bool DisablePrinter, qint32 &LeftMargin, qint32 &MinLeftMargin,
                                   qint32 &RightMargin, qint32 &MinRightMargin, qint32 &TopMargin,
                                   qint32 &MinTopMargin, qint32 &BottomMargin, qint32 &MinBottomMargin,
                                   qint32 &PaperSize, qint32 &Orientation, qint32 &PrintQuality, qint32 Units,
                                   DialogPrinter *Printer)
{
    Begin();
    PageSetupRequest request;
    request.Flags = PageSetupFlags(DisableMargins, DisableOrientation, DisablePaper, DisablePrinter, Units);
    // Left, top, right, bottom.
    qint32 *margins[] = {&LeftMargin, &TopMargin, &RightMargin, &BottomMargin};
    // Both arrays follow the order of the request and answer margins, which differs from the
    // parameter order (left, right, top, bottom). The pointers let one loop read all the sides and
    // another write them back.
    qint32 *minimums[] = {&MinLeftMargin, &MinTopMargin, &MinRightMargin, &MinBottomMargin};
    for (size_t i = 0; i < 4; ++i) {
        const std::optional<qint32> margin = MarginToDialog(*margins[i], Units);
        const std::optional<qint32> minimum = MarginToDialog(*minimums[i], Units);
        // One margin that cannot be converted ends the call before the dialog is shown, with no
        // argument changed.
        if (!margin || !minimum) {
            m_extendedError = BadArgumentError;
            return false;
        }
        request.Margins[i] = *margin;
        request.MinMargins[i] = *minimum;
    }
    request.Settings = m_deviceMode;
    request.Owner = Owner;
    const PageSetupAnswer answer = m_runner.RunPageSetupDialog(request);
    // Only the low 16 bits of the result count; zero there means cancelled.
    if (static_cast<qint16>(answer.Result) == 0)
        return false;
    for (size_t i = 0; i < 4; ++i) {
        *margins[i] = MarginFromDialog(answer.Margins[i], Units);
        *minimums[i] = MarginFromDialog(answer.MinMargins[i], Units);
    }
    // Kept for the next print dialog as well, so paper and orientation chosen here apply there.
    m_deviceMode = answer.Settings;
    PaperSize = m_deviceMode.PaperSize;
    Orientation = m_deviceMode.Orientation;
    PrintQuality = m_deviceMode.PrintQuality;
    CopyToPrinter(m_deviceMode, Printer);
    return true;
}
