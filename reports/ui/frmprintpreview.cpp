#include "reports/ui/frmprintpreview.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/windowopener.h"
#include "common/ui/warning.h"
#include "reports/wordexport.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

frmPrintPreview::SaveDialogHook &SaveHook()
{
    static frmPrintPreview::SaveDialogHook hook;
    return hook;
}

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
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_reportFile = ProgramFile(QStringLiteral("Report.rtf"));
    m_document.SetExportFile(m_reportFile, ReportExportFormat::WordProcessor);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *bar = new QToolBar(this);
    m_export = new QToolButton(bar);
    m_export->setObjectName(QStringLiteral("cmdExport2Word"));
    m_export->setIcon(QIcon::fromTheme(QStringLiteral("x-office-document")));
    m_export->setToolTip(GetMessageText(QStringLiteral("Open in the word processor"), 0));
    m_saveAs = new QToolButton(bar);
    m_saveAs->setObjectName(QStringLiteral("cmdSaveAs"));
    m_saveAs->setIcon(QIcon::fromTheme(QStringLiteral("document-save-as")));
    m_saveAs->setToolTip(GetMessageText(QStringLiteral("Save as"), 261));
    bar->addWidget(m_export);
    bar->addWidget(m_saveAs);
    m_preview = new QPrintPreviewWidget(this);
    m_preview->setObjectName(QStringLiteral("VSPrinter1"));
    layout->addWidget(bar);
    layout->addWidget(m_preview, 1);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this, &frmPrintPreview::Paint);
    connect(m_export, &QToolButton::clicked, this, &frmPrintPreview::cmdExport2Word_Click);
    connect(m_saveAs, &QToolButton::clicked, this, &frmPrintPreview::cmdSaveAs_Click);
}

frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::SetSaveDialogHook(SaveDialogHook hook)
{
    SaveHook() = std::move(hook);
}

void frmPrintPreview::Paint(QPrinter *printer)
{
    if (printer != nullptr)
        m_document.Paint(*printer);
}

void frmPrintPreview::RefreshPreview()
{
    m_preview->updatePreview();
    m_preview->setZoomFactor(std::clamp(m_document.Zoom(), 10, 400) / 100.0);
}

void frmPrintPreview::showEvent(QShowEvent *event)
{
    PlaceOverMainWindow();
    RefreshPreview();
    QDialog::showEvent(event);
}

void frmPrintPreview::done(int result)
{
    m_document.SetExportFile(QString());
    m_document.Discard();
    QDialog::done(result);
}

QRect PreviewClientGeometry(const QRect &mainFrame, const QRect &mainClient, const QRect &screen)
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
    const QRect available = screen != nullptr ? screen->availableGeometry() : QRect();
    setGeometry(PreviewClientGeometry(main->frameGeometry(), main->geometry(), available));
}

QString frmPrintPreview::SaveReportAs(const QString &initialFolder)
{
    const QString proposed = QStringLiteral("REP0001.RTF");
    if (SaveHook())
        return SaveHook()(initialFolder, proposed);
    QFileDialog dialog(this, GetMessageText(QStringLiteral("Save Report File"), 0) + QStringLiteral("..."),
                       QDir(initialFolder).filePath(proposed),
                       GetMessageText(QStringLiteral("Report File"), 0) + QStringLiteral(" (*.rtf)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("RTF"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void frmPrintPreview::cmdSaveAs_Click()
{
    const QString target = SaveReportAs(ProgramFolder()).trimmed();
    if (target.isEmpty())
        return;
    const QFileInfo source(m_reportFile);
    const QString canonicalTarget = QFileInfo(target).canonicalFilePath();
    if (!canonicalTarget.isEmpty() && canonicalTarget == source.canonicalFilePath())
        return; // the report file itself
    QFile in(m_reportFile);
    if (!in.open(QIODevice::ReadOnly)) {
        ShowWarning(this, QStringLiteral("There is no report to save: %1 cannot be read.").arg(QDir::toNativeSeparators(m_reportFile)));
        return;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 || !out.commit())
        ShowWarning(this, QStringLiteral("The report could not be saved as %1: %2").arg(QDir::toNativeSeparators(target),
                                                                           out.errorString()));
}

void frmPrintPreview::cmdExport2Word_Click()
{
    if (!QFileInfo::exists(m_reportFile)) {
        ShowWarning(this, QStringLiteral("There is no report file %1.").arg(QDir::toNativeSeparators(m_reportFile)));
        return;
    }
    if (!OpenWithDesktop(m_reportFile))
        ShowWarning(this, QStringLiteral("No program opened the report; it is kept as %1.").arg(QDir::toNativeSeparators(m_reportFile)));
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
    ReportDocument &PreviewDocument() override { return Window().VSPrinter1(); }

    void ShowPreview() override
    {
        frmPrintPreview &w = Window();
        w.setModal(true);
        w.exec();
        Unload();
    }

    bool PrintPreviewDocument(QString *reason) override
    {
        frmPrintPreview &w = Window();
        bool printed = false;
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull()) {
            if (reason != nullptr)
                *reason = GetMessageText(QStringLiteral("No printer is installed."), 0);
        } else {
            QPrinter printer(info, QPrinter::HighResolution);
            printer.setFullPage(true);
            printed = w.VSPrinter1().Paint(printer);
            if (!printed && reason != nullptr)
                *reason = QStringLiteral("The report could not be sent to %1.").arg(info.printerName());
        }
        Unload();
        return printed;
    }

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

    void HideWordExport() override { Window().ButtonExport2Word()->hide(); }

    frmPrintPreview *Loaded() const { return m_window; }

private:
    frmPrintPreview &Window()
    {
        if (m_window.isNull())
            m_window = new frmPrintPreview();
        return *m_window;
    }
    void Unload()
    {
        delete m_window.data();
        m_window.clear();
    }

    QPointer<frmPrintPreview> m_window;
};

namespace {
std::unique_ptr<PrintPreviewService> &Service()
{
    static std::unique_ptr<PrintPreviewService> service;
    return service;
}
} // namespace

void ProvidePrintPreviewService()
{
    if (!Service())
        Service() = std::make_unique<PrintPreviewService>();
    ProvideService<ReportPrinting>(Service().get());
}

void WithdrawPrintPreviewService()
{
    if (Service())
        WithdrawService<ReportPrinting>(Service().get());
    Service().reset();
}
