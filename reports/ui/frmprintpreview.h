#pragma once

#include "reports/reportdocument.h"

#include <QDialog>
#include <QImage>
#include <QRect>

#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolButton;

// The print preview: the one window through which every report is previewed,
// printed, set up (paper and margins), paged through, zoomed, saved as PDF or
// RTF ("Save as") or opened in the word processor. It holds
// the report page control VSPrinter1, whose export goes to "Report.rtf" in the
// program folder from the window's creation on, until a report names another
// file. Closing it discards the document and the export name (a new window
// starts afresh).
class frmPrintPreview : public QDialog
{
    Q_OBJECT

public:
    explicit frmPrintPreview(QWidget *owner = nullptr);
    ~frmPrintPreview() override;

    ReportDocument &VSPrinter1() { return m_document; }
    // ProgramFolder() + "/Report.rtf".
    QString ReportFilePath() const { return m_reportFile; }

    // The save dialog ("REP0001.RTF" proposed in `initialFolder`, RTF files);
    // the chosen path, or empty when cancelled.
    QString SaveReportAs(const QString &initialFolder);
    // The file the report on screen was written to when its document ended
    // (Report.rtf, or the file a report named instead); empty when it was
    // written to none.
    QString ShownReportFile() const;
    // Copies the shown report's file to the chosen file; the file itself (by
    // its canonical path) copies nothing. A failed copy is shown.
    void cmdSaveAs_Click();
    // Opens the shown report's file in the program the desktop associates
    // with RTF; a failure is shown with where the file is.
    void cmdExport2Word_Click();
    // Hides "Open in the word processor" (through its tool-bar action).
    void HideWordExport();
    // Repaints the pages of the ended document.
    void RefreshPreview();

    // The print dialog (a printer or a file), then the document on the chosen
    // printer; a failure to print is shown.
    void cmdPrint_Click();
    // The page set-up dialog: the chosen paper and margins lay the document out
    // again (they also serve Save as PDF and printing).
    void cmdPageSetup_Click();
    // The save dialog proposing "REP0001.PDF" in the program folder, then the
    // document written as PDF there; a failure is shown.
    void cmdSavePdf_Click();

    // Pages, 1-based; GoToPage keeps the page inside 1..PageCount().
    int CurrentPage() const;
    int PageCount() const;
    void GoToPage(int page);
    // "Page n of m" as shown on the strip.
    QString PageText() const;
    // The zoom choices of the strip, in their order.
    enum class ZoomChoice { WholePage, PageWidth, Percent50, Percent75, Percent100, Percent150, Percent200 };
    void SetZoomChoice(ZoomChoice choice);

    QPrintPreviewWidget *PreviewWidget() const { return m_preview; }
    QToolButton *ButtonExport2Word() const { return m_export; }
    QToolButton *ButtonSaveAs() const { return m_saveAs; }
    QToolButton *Button(const QString &objectName) const;
    QComboBox *ZoomBox() const { return m_zoom; }

    // Tests answer the save dialog: given the initial folder and the proposed
    // name, the chosen path (empty: cancelled). An empty function restores it.
    using SaveDialogHook = std::function<QString(const QString &initialFolder, const QString &proposedName)>;
    static void SetSaveDialogHook(SaveDialogHook hook);
    // Tests answer the print and page set-up dialogs: given the printer set up
    // as the dialog would show it, true for OK (after changing it as a user
    // would). An empty function restores the dialog.
    using PrinterDialogHook = std::function<bool(QPrinter &printer)>;
    static void SetPrintDialogHook(PrinterDialogHook hook);
    static void SetPageSetupDialogHook(PrinterDialogHook hook);

protected:
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;

private:
    void Paint(QPrinter *printer);
    void PlaceOverMainWindow();
    void ShowPageNumber();
    // The document's paper and margins on `printer`.
    void SetUpPrinter(QPrinter &printer) const;
    QString AskSavePath(const QString &folder, const QString &proposed, const QString &filter, const QString &suffix);

    ReportDocument m_document;
    QString m_reportFile;
    QPrintPreviewWidget *m_preview = nullptr;
    QToolButton *m_export = nullptr;
    QAction *m_exportAction = nullptr;
    QToolButton *m_saveAs = nullptr;
    QLabel *m_page = nullptr;
    QComboBox *m_zoom = nullptr;
};

// Adds `picture` at its own size to the document of `control` at the current
// position; nothing when the control has no export file (the preview's rule).
void AddPictureToPreview(ReportDocument &control, const QImage &picture);

// Where the preview lies over the main window, given the main window's frame
// and client rectangles: the main window's outer frame (kept on `screen`
// where it lies off it to the left or top) less the main window's border and
// title bar. The preview's outer rectangle, its own title bar included, so
// that it covers the main window's client area and not its title bar.
QRect PreviewOuterGeometry(const QRect &mainFrame, const QRect &mainClient, const QRect &screen);

// The ReportPrinting service (common/capabilities.h) over one preview window,
// created on first use and destroyed when it closes.
class PrintPreviewService;
void ProvidePrintPreviewService();
void WithdrawPrintPreviewService();
