/*
 * Shows a report in a dialog laid over the main window and passes it on to a printer, a PDF, an
 * RTF copy or the desktop's word processor. One ReportDocument feeds the preview widget (through
 * paintRequested), printing and the PDF, so a page set-up change reaches all three. "Save as" and
 * the word processor button work from the file the document was written to instead. Other code
 * comes in through the service at the end: it fills PreviewDocument() first, then calls
 * ShowPreview or PrintPreviewDocument, and both destroy the window together with its document. The
 * dialog hooks are static, so one setting holds for every preview window until it is replaced.
 */
#include "reports/ui/frmprintpreview.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/windowopener.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "reports/printersettings.h"
#include "reports/wordexport.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returns a reference to a function-local static, so the setter can replace the hook in place and
// it exists from the first call, whatever the start-up order. An empty function means that the
// real dialog is shown. The two printer hooks below work the same way.
frmPrintPreview::SaveDialogHook &SaveHook()
{
    static frmPrintPreview::SaveDialogHook hook;
    return hook;
}

frmPrintPreview::PrinterDialogHook &PrintHook()
{
    static frmPrintPreview::PrinterDialogHook hook;
    return hook;
}

frmPrintPreview::PrinterDialogHook &PageSetupHook()
{
    static frmPrintPreview::PrinterDialogHook hook;
    return hook;
}

// There are 1440 twips and 25.4 mm to the inch, which gives about 56.7 twips per millimetre. The
// document keeps its margins in twips and the printer layout is set in millimetres: 1134 twips
// divided by this are 20 mm.
constexpr double kTwipsPerMillimetre = 1440.0 / 25.4;

// A button of the strip; `action`, when given, receives the tool-bar action
// that shows and hides it.
QToolButton *StripButton(QToolBar *bar, const char *name, const char *icon, const QString &tip,
                         QAction **action = nullptr)
{
    auto *button = new QToolButton(bar);
    // Button() finds the button again by this object name.
    button->setObjectName(QLatin1String(name));
    button->setIcon(ProgramIcon(QLatin1String(icon)));
    button->setToolTip(tip);
    button->setAccessibleName(tip);
    // The tool bar wraps the widget in an action and lays it out through that. Hiding the button
    // itself would not last, so a caller that wants to hide it has to keep this action.
    QAction *added = bar->addWidget(button);
    if (action != nullptr)
        *action = added;
    return button;
}

// Null when no window opener is installed or its owner is not a widget. The dialog then gets no
// parent, and PlaceOverMainWindow leaves it where it is.
QWidget *PrintpreviewMainWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}



} // namespace

frmPrintPreview::frmPrintPreview(QWidget *owner)
    : QDialog(owner != nullptr ? owner : PrintpreviewMainWindow())
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setWindowTitle(GetMessageText(QStringLiteral("Print preview"), 289));
    // A fixed single border with a close box only: the window sizes itself
    // over the main window, not the user.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // The export name has to be set before a report fills the document: AddPictureToPreview drops
    // pictures while the name is empty.
    m_reportFile = ProgramFile(QStringLiteral("Report.rtf"));
    m_document.SetExportFile(m_reportFile, ReportExportFormat::WordProcessor);
    ApplyPrinterSettings(m_document);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    QToolButton *print = StripButton(bar, "cmdPrint", "document-print", GetMessageText(QStringLiteral("Print"), 0));
    QToolButton *setup = StripButton(bar, "cmdPageSetup", "document-page-setup",
                                     GetMessageText(QStringLiteral("Page setup"), 0));
    bar->addSeparator();
    QToolButton *first = StripButton(bar, "cmdFirstPage", "go-first", GetMessageText(QStringLiteral("First page"), 0));
    QToolButton *previous = StripButton(bar, "cmdPreviousPage", "go-previous",
                                        GetMessageText(QStringLiteral("Previous page"), 0));
    m_page = new QLabel(bar);
    m_page->setObjectName(QStringLiteral("lblPage"));
    m_page->setContentsMargins(6, 0, 6, 0);
    bar->addWidget(m_page);
    QToolButton *next = StripButton(bar, "cmdNextPage", "go-next", GetMessageText(QStringLiteral("Next page"), 0));
    QToolButton *last = StripButton(bar, "cmdLastPage", "go-last", GetMessageText(QStringLiteral("Last page"), 0));
    bar->addSeparator();
    m_zoom = new QComboBox(bar);
    m_zoom->setObjectName(QStringLiteral("cboZoom"));
    m_zoom->setToolTip(GetMessageText(QStringLiteral("Zoom"), 0));
    // The entries must stay in the order of ZoomChoice, because the list index is cast straight to
    // the enum and back. "100%" is entry 4, as is Percent100.
    m_zoom->addItems({GetMessageText(QStringLiteral("Whole page"), 0), GetMessageText(QStringLiteral("Page width"), 0),
                      QStringLiteral("50%"), QStringLiteral("75%"), QStringLiteral("100%"), QStringLiteral("150%"),
                      QStringLiteral("200%")});
    m_zoom->setCurrentIndex(static_cast<int>(ZoomChoice::Percent100));
    bar->addWidget(m_zoom);
    bar->addSeparator();
    QToolButton *pdf = StripButton(bar, "cmdSavePdf", "application-pdf", GetMessageText(QStringLiteral("Save as PDF"), 0));
    // Without a theme icon the button would be blank. This one gets a short text of its own; six
    // of the others take their tooltip as text in the loop below.
    if (pdf->icon().isNull())
        pdf->setText(QStringLiteral("PDF"));
    m_saveAs = StripButton(bar, "cmdSaveAs", "document-save-as", GetMessageText(QStringLiteral("Save as"), 261));
    m_export = StripButton(bar, "cmdExport2Word", "x-office-document",
                           GetMessageText(QStringLiteral("Open in the word processor"), 0), &m_exportAction);
    for (QToolButton *b : {print, setup, first, previous, next, last})
        if (b->icon().isNull())
            b->setText(b->toolTip());
    m_preview = new QPrintPreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("VSPrinter1"));
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &frmPrintPreview::Paint);
    connect(m_export, &QToolButton::clicked, this, &frmPrintPreview::cmdExport2Word_Click);
    connect(m_saveAs, &QToolButton::clicked, this, &frmPrintPreview::cmdSaveAs_Click);
    connect(print, &QToolButton::clicked, this, &frmPrintPreview::cmdPrint_Click);
    connect(setup, &QToolButton::clicked, this, &frmPrintPreview::cmdPageSetup_Click);
    connect(pdf, &QToolButton::clicked, this, &frmPrintPreview::cmdSavePdf_Click);
    connect(first, &QToolButton::clicked, this, [this] { GoToPage(1); });
    connect(previous, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() - 1); });
    connect(next, &QToolButton::clicked, this, [this] { GoToPage(CurrentPage() + 1); });
    connect(last, &QToolButton::clicked, this, [this] { GoToPage(PageCount()); });
    // activated comes from a choice by the user and not from setCurrentIndex, so SetZoomChoice and
    // RefreshPreview can set the box without calling back into this handler.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) { SetZoomChoice(static_cast<ZoomChoice>(index)); });
    // The page count is known once the pages have been painted, so the label follows the widget's
    // own signal as well as GoToPage.
    connect(m_preview, &QPrintPreviewWidget::previewChanged, this, &frmPrintPreview::ShowPageNumber);
    ShowPageNumber();
}

// Searches by the names given to StripButton, such as "cmdPrint"; null for a name that no button
// has.
QToolButton *frmPrintPreview::Button(const QString &objectName) const
{
    return findChild<QToolButton *>(objectName);
}

void frmPrintPreview::SetPrintDialogHook(PrinterDialogHook hook)
{
    PrintHook() = std::move(hook);
}

void frmPrintPreview::SetPageSetupDialogHook(PrinterDialogHook hook)
{
    PageSetupHook() = std::move(hook);
}

// The range starts at 1 and PageCount() is at least 1, so the bounds given to clamp are never
// reversed, even before the first painting.
int frmPrintPreview::CurrentPage() const
{
    return std::clamp(m_preview->currentPage(), 1, PageCount());
}

// The widget reports 0 pages until something has been painted; that counts as one page, so the
// label reads "Page 1 of 1".
int frmPrintPreview::PageCount() const
{
    return std::max(1, m_preview->pageCount());
}

// The strip's buttons rely on the limits applied here: "Previous" on page 1 asks for page 0 and
// stays on 1, and "Next" on the last page stays there too.
void frmPrintPreview::GoToPage(int page)
{
    m_preview->setCurrentPage(std::clamp(page, 1, PageCount()));
    ShowPageNumber();
}

QString frmPrintPreview::PageText() const
{
    return GetMessageText(QStringLiteral("Page %1 of %2"), 0).arg(CurrentPage()).arg(PageCount());
}

void frmPrintPreview::ShowPageNumber()
{
    m_page->setText(PageText());
}

void frmPrintPreview::SetZoomChoice(ZoomChoice choice)
{
    // Indexed by ZoomChoice. The two leading zeros fill the places of the fitting choices, which
    // take their own branches below. Percent75 is index 3, so the factor becomes 75 / 100.0 =
    // 0.75.
    static constexpr int percents[] = {0, 0, 50, 75, 100, 150, 200};
    const int index = std::clamp(static_cast<int>(choice), 0, static_cast<int>(std::size(percents)) - 1);
    m_zoom->setCurrentIndex(index);
    if (choice == ZoomChoice::WholePage)
        m_preview->fitInView();
    else if (choice == ZoomChoice::PageWidth)
        m_preview->fitToWidth();
    else
        m_preview->setZoomFactor(percents[index] / 100.0);
}

// Used by both printing and page set-up, so their dialogs open with the document's present layout.
void frmPrintPreview::SetUpPrinter(QPrinter &printer) const
{
    const QPageSize size = m_document.PageSize();
    // The paper comes before the margins, because Qt checks margins against the page size in force
    // when they are set.
    printer.setPageSize(size);
    printer.setPageMargins(QMarginsF(m_document.LeftMargin() / kTwipsPerMillimetre,
                                     m_document.TopMargin() / kTwipsPerMillimetre,
                                     m_document.RightMargin() / kTwipsPerMillimetre,
                                     m_document.BottomMargin() / kTwipsPerMillimetre),
                           QPageLayout::Millimeter);
}

void frmPrintPreview::cmdPrint_Click()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    QPrinter printer(QPrinter::HighResolution);
    // The device is chosen before the layout, so that paper and margins are set on the default
    // printer. With no default printer the name stays as Qt made it and the dialog still opens.
    if (!info.isNull())
        printer.setPrinterName(info.printerName());
    SetUpPrinter(printer);
    // From 0 to 0 is Qt's way of saying that no page range is set, that is, the whole document.
    printer.setFromTo(0, 0);
    bool accepted = false;
    if (PrintHook()) {
        accepted = PrintHook()(printer);
    } else {
        QPrintDialog dialog(&printer, this);
        dialog.setMinMax(1, PageCount());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    if (!m_document.Paint(printer))
        ShowWarning(this, GetMessageText(QStringLiteral("The report could not be printed."), 14144));
}

void frmPrintPreview::cmdPageSetup_Click()
{
    QPrinter printer(QPrinter::HighResolution);
    // With no printer installed the page set-up still needs a device that has a layout; PDF output
    // supplies one.
    if (QPrinterInfo::defaultPrinter().isNull())
        printer.setOutputFormat(QPrinter::PdfFormat);
    SetUpPrinter(printer);
    bool accepted = false;
    if (PageSetupHook()) {
        accepted = PageSetupHook()(printer);
    } else {
        QPageSetupDialog dialog(&printer, this);
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (!accepted)
        return;
    QPageLayout layout = printer.pageLayout();
    // The layout may come back in another unit. Converting it first makes the margins below true
    // millimetres: 0.5 inch becomes 12.7 mm and then 720 twips.
    layout.setUnits(QPageLayout::Millimeter);
    const QMarginsF m = layout.margins();
    m_document.SetPageSize(layout.pageSize());
    m_document.SetMargins(m.left() * kTwipsPerMillimetre, m.top() * kTwipsPerMillimetre,
                          m.right() * kTwipsPerMillimetre, m.bottom() * kTwipsPerMillimetre);
    // The page is read before the repaint, since the new layout can change the page count. If page
    // 7 was showing and 5 pages remain, GoToPage ends on page 5.
    const int page = CurrentPage();
    m_preview->updatePreview();
    GoToPage(page);
}

// Asks for a path and writes nothing; an empty result means cancelled. The hook gets the folder
// and the proposed name, while filter and suffix serve the real dialog alone.
QString frmPrintPreview::AskSavePath(const QString &folder, const QString &proposed, const QString &filter,
                                     const QString &suffix)
{
    if (SaveHook())
        return SaveHook()(folder, proposed);
    QFileDialog dialog(this, GetMessageText(QStringLiteral("Save Report File"), 0) + QStringLiteral("..."),
                       QDir(folder).filePath(proposed), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Completes a name typed without an extension: with suffix "PDF", "week12" becomes
    // "week12.PDF".
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void frmPrintPreview::cmdSavePdf_Click()
{
    const QString target = AskSavePath(ProgramFolder(), QStringLiteral("REP0001.PDF"),
                                       GetMessageText(QStringLiteral("PDF File"), 0) + QStringLiteral(" (*.pdf)"),
                                       QStringLiteral("PDF"))
                               .trimmed();
    // The path was trimmed above, so one made of blanks counts as cancelled too.
    if (target.isEmpty())
        return;
    const WriteOutcome written = m_document.WritePdf(target);
    if (!written.IsWritten())
        ShowWarning(this, GetMessageText(QStringLiteral("The report could not be saved as PDF: %1"), 14146).arg(written.Reason));
}

frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::SetSaveDialogHook(SaveDialogHook hook)
{
    SaveHook() = std::move(hook);
}

// Answers the widget's paintRequested. The printer passed in is the widget's own, whose pages are
// recorded for the screen and not sent to a device.
void frmPrintPreview::Paint(QPrinter *printer)
{
    if (printer != nullptr)
        m_document.Paint(*printer);
}

void frmPrintPreview::RefreshPreview()
{
    m_preview->updatePreview();
    // The document's zoom is a percentage, held here between 10 and 400: 75 gives a factor of
    // 0.75, and 1000 gives 4.0.
    m_preview->setZoomFactor(std::clamp(m_document.Zoom(), 10, 400) / 100.0);
    // A zoom that is not in the list gives -1, which leaves the box without a selection. With 75
    // the entry "75%" is chosen; with 80 the pages are shown at 80 percent and the box is empty.
    const int choice = m_zoom->findText(QString::number(m_document.Zoom()) + QLatin1Char('%'));
    m_zoom->setCurrentIndex(choice);
    ShowPageNumber();
}

void frmPrintPreview::showEvent(QShowEvent *event)
{
    // Again once a window manager has framed the window (SetOuterGeometry).
    PlaceOverMainWindow();
    // Each showing repaints the pages and returns to the document's own zoom, replacing a choice
    // made in the strip.
    RefreshPreview();
    QDialog::showEvent(event);
}

// Three conditions must hold before the window is put back: it is visible, the move came from the
// window system, and the outer rectangle differs from the inner one, which shows that a frame is
// already there.
void frmPrintPreview::moveEvent(QMoveEvent *event)
{
    QDialog::moveEvent(event);
    // The user cannot move the window: once framed, a move by the window
    // manager (a drag of its title bar) takes it back over the main window.
    if (isVisible() && event->spontaneous() && OuterRect(this) != geometry())
        PlaceOverMainWindow();
}

// Resizes before the window is visible are passed over; showEvent does the first placement.
void frmPrintPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Each time it is resized, the window goes back over the main window.
    if (isVisible())
        PlaceOverMainWindow();
}

// QDialog brings accept, reject and the close box here, so the document is discarded however the
// dialog ends. That happens before exec() returns, so a caller of ShowPreview finds no document
// left to read.
void frmPrintPreview::done(int result)
{
    m_document.SetExportFile(QString());
    m_document.Discard();
    QDialog::done(result);
}

// Takes the left border as the width of the right and bottom borders too. A frame at (100, 50) of
// 1000 x 700 with its client area at (108, 81) gives border 8 and top 31, so the result is (108,
// 81) with 984 x 661. A maximised frame at (-8, -8) on a screen starting at (0, 0) is first
// brought to (0, 0). The size never falls below 200 x 150.
QRect PreviewOuterGeometry(const QRect &mainFrame, const QRect &mainClient, const QRect &screen)
{
    const int border = std::max(0, mainClient.left() - mainFrame.left());
    const int top = std::max(0, mainClient.top() - mainFrame.top());
    const int left = std::max(mainFrame.left(), screen.left()) + border;
    const int y = std::max(mainFrame.top(), screen.top()) + top;
    return QRect(left, y, std::max(200, mainFrame.width() - 2 * border),
                 std::max(150, mainFrame.height() - top - border));
}

void frmPrintPreview::PlaceOverMainWindow()
{
    QWidget *main = PrintpreviewMainWindow();
    if (main == nullptr)
        return;
    const QScreen *screen = main->screen() != nullptr ? main->screen() : QGuiApplication::primaryScreen();
    // With no screen the rectangle is a null one, whose left and top are 0, so the placement still
    // has a limit to work with.
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    // The rectangle is the preview's outer one, title bar included.
    SetOuterGeometry(this, PreviewOuterGeometry(OuterScreenRect(main), main->geometry(), available));
}

QString frmPrintPreview::SaveReportAs(const QString &initialFolder)
{
    return AskSavePath(initialFolder, QStringLiteral("REP0001.RTF"),
                       GetMessageText(QStringLiteral("Report File"), 0) + QStringLiteral(" (*.rtf)"), QStringLiteral("RTF"));
}

QString frmPrintPreview::ShownReportFile() const
{
    return m_document.WrittenFile();
}

void frmPrintPreview::HideWordExport()
{
    m_exportAction->setVisible(false);
}

// The path is asked for first, and whether there is a report to copy is checked afterwards.
void frmPrintPreview::cmdSaveAs_Click()
{
    const QString target = SaveReportAs(ProgramFolder()).trimmed();
    if (target.isEmpty())
        return;
    const QString shown = ShownReportFile();
    if (shown.isEmpty()) {
        ShowWarning(this, GetMessageText(QStringLiteral("There is no report to save: the report shown was not written to a file."), 14385));
        return;
    }
    const QFileInfo source(shown);
    // The canonical path is empty for a file that does not exist. The isEmpty test matters when
    // both files are missing: two empty paths would compare equal, and the command would end
    // silently instead of warning that the report cannot be read.
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    if (!canonicalTarget.isEmpty() && canonicalTarget == source.canonicalFilePath())
        return; // the report file itself
    // The source is opened before the target, so an unreadable report leaves an existing target
    // file untouched.
    QFile in(shown);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowWarning(this, GetMessageText(QStringLiteral("There is no report to save: %1 cannot be read."), 14386).arg(QDir::toNativeSeparators(shown)));
        return;
    }
    // QSaveFile writes to a temporary file and replaces the target in commit(). If opening,
    // writing or committing fails, the chain stops there and an earlier file of that name keeps
    // its contents.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        ShowWarning(this, GetMessageText(QStringLiteral("The report could not be saved as %1: %2"), 14387).arg(QDir::toNativeSeparators(target),
                                                                           out.errorString()));
}

void frmPrintPreview::cmdExport2Word_Click()
{
    const QString shown = ShownReportFile();
    if (shown.isEmpty()) {
        ShowWarning(this, GetMessageText(QStringLiteral("There is no report file: the report shown was not written to a file."), 14388));
        return;
    }
    // Checked separately, so that a file deleted in the meantime gets its own message and is not
    // reported as a missing program.
    if (!QFileInfo::exists(shown)) {
        ShowWarning(this, GetMessageText(QStringLiteral("There is no report file %1."), 14389).arg(QDir::toNativeSeparators(shown)));
        return;
    }
    if (!OpenWithDesktop(shown))
        ShowWarning(this, GetMessageText(QStringLiteral("No program opened the report; it was kept as %1."), 14390).arg(QDir::toNativeSeparators(shown)));
}

void AddPictureToPreview(ReportDocument &control, const QImage &picture)
{
    if (control.ExportFile().isEmpty())
        return;
    control.Picture(picture);
}

// ---------------------------------------------------------------- the service

class PrintPreviewService : public ReportPrinting
{
public:
    // The window it loaded for a report it was handed goes with it.
    ~PrintPreviewService() override { Unload(); }

    // Creates the window if there is none. The reference points into that window, so it ends with
    // ShowPreview, PrintPreviewDocument or the withdrawal of the service; fetch it anew for the
    // next report.
    ReportDocument &PreviewDocument() override { return Window().VSPrinter1(); }

    // Blocks until the dialog is closed, then destroys the window, so the next report starts with
    // a new document, strip and export name.
    void ShowPreview() override
    {
        frmPrintPreview &w = Window();
        w.setModal(true);
        w.exec();
        Unload();
    }

    // Prints on the default printer with no dialog and without showing the window. `reason` may be
    // null and is written on failure alone. The window is unloaded either way, so a report that
    // failed has to be built again before another try.
    bool PrintPreviewDocument(QString *reason) override
    {
        frmPrintPreview &w = Window();
        bool printed = false;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            if (reason != nullptr)
                *reason = GetMessageText(QStringLiteral("No printer is installed."), 14145);
        } else {
            QPrinter printer(info, QPrinter::HighResolution);
            // Full-page mode puts the origin at the corner of the paper instead of the corner of
            // the printable area.
            printer.setFullPage(true);
            printed = w.VSPrinter1().Paint(printer);
            if (!printed && reason != nullptr)
                *reason = GetMessageText(QStringLiteral("The report could not be sent to %1."), 14147).arg(info.printerName());
        }
        Unload();
        return printed;
    }

    // Does not touch the preview window, so a report being built there is unaffected. As with the
    // RTF call below, `reason` may be null and is left alone on success.
    bool SendPictureToWordProcessor(const QImage &image, QString *reason) override
    {
        const WordExportResult r = WordInsertPicture(image);
        if (!r.Opened && reason != nullptr)
            *reason = r.Message;
        return r.Opened;
    }

    bool SendRtfFileToWordProcessor(const QString &path, QString *reason) override
    {
        const WordExportResult r = WordInsertRtfFile(path);
        if (!r.Opened && reason != nullptr)
            *reason = r.Message;
        return r.Opened;
    }

    // Creates the window if needed and affects that window alone. After an unload the button is
    // back, so this is called again for each report that wants it hidden.
    void HideWordExport() override { Window().HideWordExport(); }

    // Null while no window is loaded; unlike Window(), it creates none.
    frmPrintPreview *Loaded() const { return m_window; }

private:
    // No owner is passed, so the constructor makes the main window the parent if there is one.
    frmPrintPreview &Window()
    {
        if (m_window.isNull())
            m_window = new frmPrintPreview();
        return *m_window;
    }
    // Deletes at once, so references to the window or its document must not be used afterwards.
    // With no window loaded it does nothing.
    void Unload()
    {
        delete m_window.data();
        m_window.clear();
    }

    // A guarded pointer, because the main window as parent may delete the preview first. The
    // pointer is then null, Unload deletes nothing twice, and Window() makes a new one.
    QPointer<frmPrintPreview> m_window;
};

namespace {
std::unique_ptr<PrintPreviewService> &Service()
{
    static std::unique_ptr<PrintPreviewService> service;
    return service;
}
} // namespace

// A repeated call keeps the existing service and the window it may hold, and provides the same
// object again.
void ProvidePrintPreviewService()
{
    if (!Service())
        Service() = std::make_unique<PrintPreviewService>();
    ProvideService<ReportPrinting>(Service().get());
}

void WithdrawPrintPreviewService()
{
    // Withdrawn before it is destroyed, since the service was provided as a plain pointer that
    // would otherwise outlive its object. The reset also destroys a loaded preview window; a
    // second call finds nothing and does nothing.
    if (Service())
        WithdrawService<ReportPrinting>(Service().get());
    Service().reset();
}
