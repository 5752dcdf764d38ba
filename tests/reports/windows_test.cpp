/*
 * Drives the real preview and notes windows against fakes, hooks and scratch files. The preview
 * tests write a report through ReportDocument, press the buttons and compare the files that come
 * out; the printer tests follow paper and margins from the settings into a document. The notes
 * tests work on one frmNotePad over a small SQLite database: SyncMachineWindows moves it to a
 * machine or day, it stores a pending edit and reloads, and the tests compare the editor with the
 * table. Services, hooks, editor commands and the default locale are global, so fixtures and
 * guards withdraw what they install.
 */
#include "common/capabilities.h"
#include "common/messages.h"
#include "common/windowopener.h"
#include "common/desktopopener.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/programfolder.h"
#include "common/rtf.h"
#include "common/types.h"
#include "database/connection.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "common/ui/warning.h"
#include "database/machinenotes.h"
#include "database/measurementcommon.h"
#include "common/usersettings.h"
#include "database/upgradeaccess.h"
#include "reports/printersettings.h"
#include "common/ui/windowregistry.h"
#include "reports/ui/frmnotepad.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/wordexport.h"
#include "documenttables.h"
#include "shownpixels.h"
#include "testfolder.h"
#include "windowfakes.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QStatusBar>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

#include <cmath>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A file that cannot be opened gives the same empty result as an empty file, so a comparison means
// something only against content known not to be empty.
QByteArray WindowsReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the place of the desktop: it notes each path and starts no program. Setting answer to
// false plays a desktop that cannot open the file.
class FakeOpener : public DesktopOpener
{
public:
    bool OpenFile(const QString &path) override
    {
        opened << path;
        return answer;
    }
    QStringList opened;
    bool answer = true;
};

// The warnings the windows show.
struct Messages
{
    // The hook keeps a pointer to this object, so the destructor has to remove it; a later warning
    // would otherwise write into a destroyed list.
    Messages()
    {
        SetWarningHook([this](const QString &text) { shown << text; });
    }
    // Clears whichever hook is set at that moment, also one that a test has put in place of this
    // one.
    ~Messages() { SetWarningHook({}); }
    QStringList shown;
};

class ReportWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The service is registered by address and points at a member of this fixture, so TearDown
        // withdraws it before the member is destroyed.
        ProvideService<DesktopOpener>(&opener);
        // Word exports go into a scratch folder instead of the user's documents.
        SetWordExportFolderOverride(TestScratchFolder(QStringLiteral("documents")));
    }
    void TearDown() override
    {
        WithdrawService<DesktopOpener>(&opener);
        SetWordExportFolderOverride(QString());
        // The dialog hooks are static members shared by all previews, and the tests' lambdas refer
        // to their own local variables. They are emptied here so that none is called after its
        // test has ended.
        frmPrintPreview::SetSaveDialogHook({});
        frmPrintPreview::SetPrintDialogHook({});
        frmPrintPreview::SetPageSetupDialogHook({});
    }
    FakeOpener opener;
    Messages messages;
};

} // namespace

TEST_F(ReportWindows, PreviewSaveAsCopiesTheReportExceptOntoItself)
{
    frmPrintPreview preview;
    EXPECT_EQ(preview.ReportFilePath(), ProgramFolder() + QStringLiteral("/Report.rtf"));
    ReportDocument &doc = preview.VSPrinter1();
    doc.StartDoc();
    doc.Paragraph(QStringLiteral("saved report"));
    ASSERT_TRUE(doc.EndDoc().IsWritten());
    const QByteArray report = WindowsReadFile(preview.ReportFilePath());
    // Makes sure the reference is a real report: if the file were missing, the later comparisons
    // would pass with empty on both sides.
    ASSERT_TRUE(IsRtf(report));

    const QString other = TestScratchFolder(QStringLiteral("saved")) + QStringLiteral("/copy.rtf");
    // On a file system that tells letter case apart this is a second file beside Report.rtf, so it
    // must be written and not taken for the report itself.
    const QString upper = ProgramFolder() + QStringLiteral("/REPORT.RTF");
    struct Case
    {
        const char *name;
        QString answer;
        QString copied; // the file that must hold the report afterwards; empty: none written
    } cases[] = {
        {"cancel", QString(), QString()},
        {"other name", other, other},
        {"the report file itself, with blanks and a detour",
         QStringLiteral("  ") + ProgramFolder() + QStringLiteral("/../") + QFileInfo(ProgramFolder()).fileName()
             + QStringLiteral("/Report.rtf "),
         QString()},
        {"another file that differs in letter case only", upper, upper},
    };
    // The report is read again after each answer. Copying a file onto itself could empty it, so a
    // path that only looks different, with blanks around it and a detour through the parent
    // folder, has to be recognised as the same file.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString asked;
        frmPrintPreview::SetSaveDialogHook([&](const QString &folder, const QString &proposed) {
            asked = folder + QLatin1Char('|') + proposed;
            return c.answer;
        });
        preview.cmdSaveAs_Click();
        // The save dialog is asked in every case, and the proposed name stays REP0001.RTF because
        // no case creates a file of that name.
        EXPECT_EQ(asked, ProgramFolder() + QStringLiteral("|REP0001.RTF"));
        if (!c.copied.isEmpty()) {
            EXPECT_EQ(WindowsReadFile(c.copied), report);
        }
        EXPECT_EQ(WindowsReadFile(preview.ReportFilePath()), report);
    }
    // Cancelling and choosing the report itself both end without a warning.
    EXPECT_TRUE(messages.shown.isEmpty());
    // A target that cannot be written is named.
    frmPrintPreview::SetSaveDialogHook([](const QString &, const QString &) { return QStringLiteral("/nonexistent/x.rtf"); });
    preview.cmdSaveAs_Click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("/nonexistent/x.rtf")));
}

TEST_F(ReportWindows, WordExportsKeepTheFileAndNameAFailingOpener)
{
    frmPrintPreview preview;
    preview.VSPrinter1().StartDoc();
    preview.VSPrinter1().Paragraph(QStringLiteral("to the word processor"));
    ASSERT_TRUE(preview.VSPrinter1().EndDoc().IsWritten());
    preview.cmdExport2Word_Click();
    // This export hands over the report file itself, while a picture gets a new file of its own in
    // the export folder.
    EXPECT_EQ(opener.opened, QStringList{preview.ReportFilePath()});

    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::magenta);
    WordExportResult r = WordInsertPicture(picture);
    EXPECT_TRUE(r.Opened);
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_EQ(opener.opened[1], r.KeptFile);
    EXPECT_TRUE(r.KeptFile.startsWith(WordExportFolder()));
    QTextDocument kept;
    ReadRtf(kept, WindowsReadFile(r.KeptFile));
    // In the document's raw text a picture is a single object replacement character, so finding
    // one shows that the picture survived the way through RTF.
    EXPECT_TRUE(kept.toRawText().contains(QChar::ObjectReplacementCharacter));

    // A report file handed over is moved beside it, never deleted.
    const QString report1 = ProgramFolder() + QStringLiteral("/Report1.rtf");
    // Works on a copy, because the export moves the file it is given and the preview's own report
    // is needed again below.
    QFile::copy(preview.ReportFilePath(), report1);
    // From here on the desktop refuses every file. The export must still keep its file and name it
    // in the message, so that the user can open it by hand.
    opener.answer = false;
    r = WordInsertRtfFile(report1);
    EXPECT_FALSE(r.Opened);
    EXPECT_TRUE(QFileInfo::exists(r.KeptFile));
    EXPECT_TRUE(r.Message.contains(r.KeptFile)) << r.Message.toStdString();
    EXPECT_EQ(RtfToPlainText(WindowsReadFile(r.KeptFile)), QStringLiteral("to the word processor"));
    // Two exports of one second get two names.
    EXPECT_NE(WordInsertPicture(picture).KeptFile, WordInsertPicture(picture).KeptFile);

    preview.cmdExport2Word_Click();
    // One warning, from the preview's button: the direct export calls above return their message
    // in the result and show nothing themselves.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(preview.ReportFilePath()));
}

TEST_F(ReportWindows, PictureNeedsAnExportAndPreviewSitsOverTheMainWindow)
{
    ReportDocument doc;
    doc.StartDoc();
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    // Without an export file the call leaves the document as it was; the same call puts the
    // picture in once SetExportFile has named one.
    AddPictureToPreview(doc, picture);
    EXPECT_FALSE(doc.TextDocument().toRawText().contains(QChar::ObjectReplacementCharacter));
    doc.SetExportFile(ProgramFolder() + QStringLiteral("/Report.rtf"));
    AddPictureToPreview(doc, picture);
    EXPECT_TRUE(doc.TextDocument().toRawText().contains(QChar::ObjectReplacementCharacter));

    const QRect screen(0, 0, 1920, 1080);
    struct Case
    {
        QRect frame, client, expected;
    } cases[] = {
        {QRect(100, 50, 800, 600), QRect(104, 80, 792, 566), QRect(104, 80, 792, 566)},
        {QRect(-40, -20, 800, 600), QRect(-36, 10, 792, 566), QRect(4, 30, 792, 566)},
    };
    // The result is the client rectangle, shifted as far as the main window's frame must move to
    // lie on the screen. In the second case the frame starts at (-40, -20), so the client corner
    // (-36, 10) moves by (40, 20) to (4, 30), with its size unchanged.
    for (const Case &c : cases)
        EXPECT_EQ(PreviewOuterGeometry(c.frame, c.client, screen), c.expected);
}

// Shown by the program's preview service, the preview's frame, title bar
// included, covers the main window's client area: the main window's own
// title bar stays in sight.
TEST_F(ReportWindows, ThePreviewsFrameCoversTheMainWindowsClientArea)
{
    MdiWindowOpener main;
    main.Main.setGeometry(60, 40, 900, 640);
    // The frame's size is known only once the window system has shown the window, so nothing is
    // compared before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.Main));
    ProvidePrintPreviewService();
    ReportPrinting *printing = TheService<ReportPrinting>();
    ASSERT_NE(printing, nullptr);
    ReportDocument &doc = printing->PreviewDocument();
    doc.StartDoc();
    doc.Paragraph(QStringLiteral("placed"));
    ASSERT_TRUE(doc.EndDoc().IsWritten());
    QRect frame, client;
    // ShowPreview runs a modal loop and returns only when the preview closes. The timer has to be
    // set before the call; it fires inside that loop, measures the window and then closes it.
    QTimer::singleShot(0, [&] {
        auto *preview = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        ASSERT_NE(preview, nullptr);
        QApplication::processEvents();
        frame = preview->frameGeometry();
        client = preview->geometry();
        preview->reject();
    });
    printing->ShowPreview();
    WithdrawPrintPreviewService();
    // The preview's frame is compared with the main window's geometry, which in Qt leaves out the
    // frame. Comparing frame with frame would let the preview hide the main title bar.
    EXPECT_EQ(frame, main.Main.geometry());
    EXPECT_LT(frame.top(), client.top()); // its own title bar inside that rectangle
}

TEST_F(ReportWindows, PreviewStripPagesZoomsPrintsSetsUpAndSavesPdf)
{
    frmPrintPreview preview;
    ReportDocument &doc = preview.VSPrinter1();
    // As many lines as about eight A4 pages hold between the margins at the
    // document's font (its own line spacing), so that A5 with narrower
    // margins surely takes more pages below.
    QFont font(doc.FontName());
    font.setPointSizeF(10);
    // The line spacing in units of the font size, times 10 points, over 72 points to the inch. A
    // spacing of 1.2 gives 12 points, or 0.167 inch.
    const double lineInches = QFontMetricsF(font).lineSpacing() / QFontInfo(font).pixelSize() * 10 / 72.0;
    // Margins are in twips, 1440 to the inch. With one-inch margins A4 leaves 11.69 - 2 = 9.69
    // inches, and eight such pages at 0.167 inch a line take 466 lines.
    const double a4Inches = (297 / 25.4) - (doc.TopMargin() + doc.BottomMargin()) / 1440;
    const int lines = int(std::ceil(8 * a4Inches / lineInches));
    doc.StartDoc();
    for (int i = 1; i <= lines; ++i)
        doc.Paragraph(QStringLiteral("strip line %1").arg(i));
    ASSERT_TRUE(doc.EndDoc().IsWritten());
    preview.RefreshPreview();
    const int pages = preview.PageCount();
    // With only two pages, "next" and "last" would reach the same page and the steps below could
    // not tell them apart.
    ASSERT_GE(pages, 3);
    EXPECT_EQ(preview.PageText(), QStringLiteral("Page 1 of %1").arg(pages));

    // The page buttons, clicked as a user does, and a page number kept in range.
    struct Step
    {
        const char *button;
        int page;
    } steps[] = {{"cmdNextPage", 2}, {"cmdLastPage", pages}, {"cmdNextPage", pages},
                 {"cmdPreviousPage", pages - 1}, {"cmdFirstPage", 1}, {"cmdPreviousPage", 1}};
    // Each step starts on the page the step before it left. The buttons stay enabled at both ends,
    // where a click keeps the page: "next" on the last page remains there, and "previous" on page
    // 1 does too.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.button);
        QToolButton *b = preview.Button(QString::fromLatin1(s.button));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isEnabled());
        b->click();
        EXPECT_EQ(preview.CurrentPage(), s.page);
        EXPECT_EQ(preview.findChild<QLabel *>(QStringLiteral("lblPage"))->text(),
                  QStringLiteral("Page %1 of %2").arg(s.page).arg(pages));
    }

    // Zoom: whole page, page width, percentages.
    QComboBox *zoom = preview.ZoomBox();
    ASSERT_EQ(zoom->count(), 7);
    preview.SetZoomChoice(frmPrintPreview::ZoomChoice::WholePage);
    EXPECT_EQ(preview.PreviewWidget()->zoomMode(), QPrintPreviewWidget::FitInView);
    preview.SetZoomChoice(frmPrintPreview::ZoomChoice::PageWidth);
    EXPECT_EQ(preview.PreviewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    preview.SetZoomChoice(frmPrintPreview::ZoomChoice::Percent150);
    // A percentage is a custom zoom with its own factor, here 150 / 100 = 1.5; the two fitting
    // modes follow the size of the view instead.
    EXPECT_EQ(preview.PreviewWidget()->zoomMode(), QPrintPreviewWidget::CustomZoom);
    EXPECT_DOUBLE_EQ(preview.PreviewWidget()->zoomFactor(), 1.5);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));

    // Print: the dialog's printer (here a file) receives every page.
    const QString printed = TestScratchFolder(QStringLiteral("printed")) + QStringLiteral("/printed.pdf");
    // The hook stands for the print dialog: it may change the printer it is given, and true means
    // the user accepted. Sending the output to a PDF file lets the pages be counted without a
    // printer.
    frmPrintPreview::SetPrintDialogHook([&](QPrinter &printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    });
    preview.Button(QStringLiteral("cmdPrint"))->click();
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {printed});
    // The word boundary keeps a count of 8 from matching 80 or 81.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(pages)))) << info.toStdString();

    // Page setup: the chosen paper and margins lay the document out again.
    frmPrintPreview::SetPageSetupDialogHook([](QPrinter &printer) {
        // The dialog has to open with the paper the document has now, not with the default of a
        // new printer object.
        EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A4);
        printer.setPageSize(QPageSize(QPageSize::A5));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        return true;
    });
    preview.Button(QStringLiteral("cmdPageSetup"))->click();
    EXPECT_EQ(doc.PageSize().id(), QPageSize::A5);
    // 10 mm are 10 * 1440 / 25.4 = 566.9 twips; the tolerance of 1 allows for rounding.
    EXPECT_NEAR(doc.LeftMargin(), 10 * 1440 / 25.4, 1);
    EXPECT_GT(preview.PageCount(), pages);

    // Save as PDF beside the RTF name, in the program folder.
    const QString pdf = TestScratchFolder(QStringLiteral("pdf")) + QStringLiteral("/saved.pdf");
    QString asked;
    frmPrintPreview::SetSaveDialogHook([&](const QString &folder, const QString &proposed) {
        asked = folder + QLatin1Char('|') + proposed;
        return pdf;
    });
    preview.Button(QStringLiteral("cmdSavePdf"))->click();
    EXPECT_EQ(asked, ProgramFolder() + QStringLiteral("|REP0001.PDF"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    // A line this far down is not on the first page, so finding it shows that later pages were
    // saved too.
    EXPECT_TRUE(text.contains(QStringLiteral("strip line 150")));
    EXPECT_TRUE(messages.shown.isEmpty());
    frmPrintPreview::SetSaveDialogHook([](const QString &, const QString &) { return QStringLiteral("/nonexistent/x.pdf"); });
    preview.Button(QStringLiteral("cmdSavePdf"))->click();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("/nonexistent/x.pdf")));
}

TEST(PrinterSettings, ChosenPaperAndMarginsReachNewDocuments)
{
    struct NoPrinter : PrinterInformation
    {
        bool HasDefaultPrinter() const override { return false; }
        std::optional<qint32> DefaultPaperKind() const override { return std::nullopt; }
    } none;
    // The settings are global, so each test reads them first and does not depend on what an
    // earlier one left.
    ReadPrinterSettings(none);
    // QMarginsF takes left, top, right, bottom. 25.4 mm is one inch, or 1440 twips, and 12.7 mm is
    // 720, so a mix-up of the sides shows in the values below.
    TakePageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(25.4, 12.7, 12.7, 25.4),
                               QPageLayout::Millimeter));
    EXPECT_EQ(PrinterSettings().PaperKind, 1);
    // Choosing a page layout changes paper and margins only; it does not make a printer available.
    EXPECT_FALSE(PrinterSettings().PrinterAvailable);
    ReportDocument doc;
    ApplyPrinterSettings(doc);
    EXPECT_EQ(doc.PageSize().id(), QPageSize::Letter);
    EXPECT_NEAR(doc.LeftMargin(), 1440, 1);
    EXPECT_NEAR(doc.TopMargin(), 720, 1);
    EXPECT_NEAR(doc.RightMargin(), 720, 1);
    // Reading the printers again starts from A4 and inch margins.
    ReadPrinterSettings(none);
    // The same document is used again: applying the settings has to replace the Letter paper and
    // narrow margins it already carries.
    ApplyPrinterSettings(doc);
    EXPECT_EQ(doc.PageSize().id(), QPageSize::A4);
    EXPECT_NEAR(doc.TopMargin(), 1440, 1);
}

// Without a printer the set-up tool still sets the paper and margins of the
// reports saved as PDF; its warning says so in the user's language.
TEST(PrinterSettings, WithoutAPrinterTheSetUpSaysSoThroughTheMessageTable)
{
    struct NoPrinter : PrinterInformation
    {
        bool HasDefaultPrinter() const override { return false; }
        std::optional<qint32> DefaultPaperKind() const override { return std::nullopt; }
    } none;
    RegisterReportCommands();
    ReadPrinterSettings(none);
    QStringList asked, shown;
    // The hook notes the number and text of each lookup and supplies no translation, so the
    // warning is expected in its built-in wording.
    SetMessageLookupHook([&asked](qint32 number, const QString &text) { asked << QString::number(number) + QLatin1Char(' ') + text; });
    SetWarningHook([&shown](const QString &text) { shown << text; });
    bool setUpShown = false;
    QTimer closer;
    // The command opens a modal dialog and does not return until it closes. The timer repeats
    // every 20 ms because the dialog may not be up at the first tick; it rejects the dialog when
    // it finds one and records that it appeared.
    QObject::connect(&closer, &QTimer::timeout, [&setUpShown] {
        if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            setUpShown = true;
            dialog->reject();
        }
    });
    closer.start(20);
    EXPECT_TRUE(RunCommand(QStringLiteral("ShowPrinterSetup")));
    closer.stop();
    // Both hooks refer to local variables of this test, so they are removed before it ends.
    SetMessageLookupHook({});
    SetWarningHook({});
    // The commands registered for it go again (the notes editor's among them).
    SetNoteEditorCommands({}, {});
    ResetCommandRegistry();
    const QString text = QStringLiteral("No printer is installed. The paper and margins chosen here are used for reports saved as PDF.");
    EXPECT_TRUE(asked.contains(QStringLiteral("13100 ") + text)) << asked.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(shown, QStringList{text});
    EXPECT_TRUE(setUpShown);
}

TEST(PrinterSettings, PaperCodesAndNoPrinter)
{
    struct Fake : PrinterInformation
    {
        bool has = true;
        std::optional<qint32> kind;
        bool HasDefaultPrinter() const override { return has; }
        std::optional<qint32> DefaultPaperKind() const override { return kind; }
    } info;
    // Codes 1, 9, 16 and 18 have names. The others lie below, between and beyond the named ones,
    // and each must give "Custom size" instead of a neighbour's name. The leading blank in the 10
    // x 14 name belongs to the expected text.
    const struct
    {
        qint32 code;
        const char *name;
    } papers[] = {{1, "Letter, 8 1/2 x 11 in."}, {9, "A4, 210 x 297 mm"}, {16, " 10 x 14 in."},
                  {18, "Note, 8 1/2 x 11 in."}, {0, "Custom size"},     {2, "Custom size"},
                  {12, "Custom size"},          {19, "Custom size"}};
    for (const auto &p : papers) {
        SCOPED_TRACE(p.code);
        info.kind = p.code;
        ReadPrinterSettings(info);
        EXPECT_EQ(PrinterSettings().PaperName, QString::fromLatin1(p.name));
        EXPECT_TRUE(PrinterSettings().PrinterAvailable);
        EXPECT_EQ(PrinterSettings().LeftMargin, 1440.0f);
    }
    // The order matters: code 8 has to be read first, so that the unreadable read after it has an
    // earlier code to keep. Losing the printer altogether is a different case and falls back to 9,
    // which is A4.
    info.kind = 8;
    ReadPrinterSettings(info);
    info.kind.reset(); // unreadable: the previous code stays
    ReadPrinterSettings(info);
    EXPECT_EQ(PrinterSettings().PaperKind, 8);
    info.has = false;
    ReadPrinterSettings(info);
    EXPECT_EQ(PrinterSettings().PaperKind, 9);
    EXPECT_EQ(PrinterSettings().PaperName, QStringLiteral("A4, 210 x 297 mm"));
    EXPECT_FALSE(PrinterSettings().PrinterAvailable);
}

namespace {

// A balancing-report printer that prints nothing: the balancing tool needs one.
struct BalancingPrinter : BalancingReportPrinter
{
    bool ParseBalancingFile(const QByteArray &, QString *) override { return true; }
    void PrintBalancingReport(ReportDocument &, const QTextDocument &, double, const BalancingReportSections &) override {}
    void PrintBalancingReportError(ReportDocument &, const QTextDocument &, const QString &, double) override {}
};

// The notes window on a measurement database with machines A (notes on 1 and
// 5 May 2023) and B (one note).
class NotesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = TestScratchFolder(QStringLiteral("notes")) + QStringLiteral("/m.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        // The file is created and brought to the current schema before the connection under test
        // opens it.
        UpgradeAccessSchema(path);
        ASSERT_TRUE(db().OpenSqlite(path));
        QVariant key;
        ASSERT_TRUE(db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant A")}}, &key));
        const qint32 plant = key.toInt();
        // Each pair holds the address of a member and a name, so the loop can store the new row's
        // id straight into the fixture.
        for (auto [id, name] : {std::pair{&a, "Pump A"}, std::pair{&b, "Fan B"}}) {
            ASSERT_TRUE(db().Insert(QStringLiteral("Machine"), {{QStringLiteral("PlantID"), plant},
                                                                {QStringLiteral("Name"), QString::fromLatin1(name)}},
                                    &key));
            *id = key.toInt();
        }
        for (auto [machine, day, text] : {std::tuple{a, may1, "first of May"}, std::tuple{a, may5, "fifth of May"},
                                          std::tuple{b, may5, "B note"}}) {
            double d = day;
            ASSERT_TRUE(SaveDayNote(db(), machine, d, PlainTextToRtf(QString::fromLatin1(text))).IsWritten());
        }
        // These flags are global and are set before the window loads, so that it starts in the
        // ordinary day view whatever ran before.
        NotepadShown = true;
        GraphViewActive = false;
        window = new frmNotePad();
        window->Load();
    }
    void TearDown() override
    {
        // The window goes first, while its database is still open.
        delete window;
        NotepadShown = false;
        GraphViewActive = false;
        db().Close();
    }
    // The window reads through this same connection, so a table dropped or a trigger added here
    // takes effect in the window at once.
    static DbConnection &db() { return *CurrentDatabase.Connection; }
    QString Shown() const { return window->rtfBoxNotes()->toPlainText(); }
    // Reads the table and not the editor, so a text is found here only after it has really been
    // stored.
    QString Stored(qint32 machine, double day)
    {
        return RtfToPlainText(ReadMachineNotes(db(), machine, day).Value());
    }

    qint32 a = 0, b = 0;
    // Day numbers of 1, 3 and 5 May 2023. 3 May has no note in SetUp; the tests use it as a day
    // between two notes.
    const double may1 = 45047, may3 = 45049, may5 = 45051;
    frmNotePad *window = nullptr;
    Messages messages;
};

} // namespace

// The date panel's box is as wide as the widest text its label has shown, a
// text measured again in a new font.
TEST_F(NotesWindow, TheDatePanelGrowsToEachNewTextAndFont)
{
    window->show();
    QLabel *date = window->Panel(3);
    QWidget *box = date->parentWidget();
    ASSERT_NE(box, nullptr);
    QCoreApplication::processEvents();
    const int first = box->minimumWidth();
    const QString wide = QStringLiteral("A text far wider than any date of the format");
    date->setText(wide);
    QCoreApplication::processEvents();
    const int grown = box->minimumWidth();
    EXPECT_GT(grown, first);
    EXPECT_GE(grown, date->sizeHint().width());
    date->setText(QLocale().toString(QDate(2023, 5, 5), QLocale::ShortFormat));
    QCoreApplication::processEvents();
    // Going to a short date and back shows that the width neither shrinks nor grows for a text
    // already measured.
    date->setText(wide);
    QCoreApplication::processEvents();
    EXPECT_EQ(box->minimumWidth(), grown) << "the box keeps its width";
    QFont font = date->font();
    font.setPointSizeF(font.pointSizeF() * 2);
    date->setFont(font);
    // The text is the same as before but the font is twice as large, so a width remembered by text
    // alone would be too small.
    date->setText(wide);
    QCoreApplication::processEvents();
    EXPECT_GE(box->minimumWidth(), date->sizeHint().width());
    EXPECT_GT(box->minimumWidth(), grown);
}

// The date panel shows each day as its label draws it: a day shown before
// too (its pixels are kept), and after the window is made wider.
TEST_F(NotesWindow, TheDatePanelShowsEachDayAsItsLabelDrawsIt)
{
    window->show();
    QCoreApplication::processEvents();
    QLabel *date = window->Panel(3);
    QSet<QString> texts;
    // Moves the window to a day, lets it paint, and compares the pixels on the screen with what
    // the label itself draws.
    const auto step = [&](double day) {
        SCOPED_TRACE(testing::Message() << "day " << day);
        SyncMachineWindows(a, day);
        QCoreApplication::processEvents();
        texts.insert(date->text());
        ExpectShownAsDrawn(date, date->rect());
    };
    // The second round returns to days already drawn, the case in which kept pixels are used
    // again.
    for (const double day : {may1, may5, may1, may5})
        step(day);
    const int narrow = date->width();
    // A wider window stretches the label, so pixels kept at the old width no longer fit and both
    // days have to be drawn anew.
    window->resize(window->width() + 80, window->height());
    QCoreApplication::processEvents();
    EXPECT_GT(date->width(), narrow);
    ExpectShownAsDrawn(date, date->rect());
    for (const double day : {may1, may5})
        step(day);
    // Two different texts prove that the panel really changed between the days; a panel stuck on
    // one date could otherwise match its own drawing each time.
    EXPECT_EQ(texts.size(), 2);
}

TEST_F(NotesWindow, NavigationMovesThroughTheNoteDays)
{
    // On a change of machine the given day is not used: 3 May at noon still leads to the newest
    // note, that of 5 May.
    SyncMachineWindows(a, may3 + 0.5); // a new machine goes to its newest note
    EXPECT_EQ(Shown(), QStringLiteral("fifth of May"));
    EXPECT_EQ(window->NoteDateIndex(), 1);
    EXPECT_EQ(window->Panel(3)->text(), QLocale().toString(QDate(2023, 5, 5), QLocale::ShortFormat));
    // The fraction is a time of day and must not matter: 45047.3 finds the note stored under
    // 45047.
    SyncMachineWindows(a, may1 + 0.3); // the same machine, another day
    EXPECT_EQ(Shown(), QStringLiteral("first of May"));
    EXPECT_EQ(window->NoteDateIndex(), 1); // a day set from outside does not move the position

    struct Step
    {
        const char *name;
        void (frmNotePad::*go)();
        const char *shown;
        int index;
    } steps[] = {
        {"previous from position 1", &frmNotePad::GotoPrev, "first of May", 2},
        {"previous at the oldest", &frmNotePad::GotoPrev, "first of May", 2},
        {"next", &frmNotePad::GotoNext, "fifth of May", 1},
        {"next at the newest", &frmNotePad::GotoNext, "fifth of May", 1},
        {"first", &frmNotePad::GotoBOF, "first of May", 2},
        {"last", &frmNotePad::GotoEOF, "fifth of May", 1},
    };
    // Positions count from the newest note: 1 is 5 May and 2 is 1 May. The first step starts at
    // position 1 although 1 May is on show, so going back reaches position 2 with the same text.
    // At either end a further step stays where it is.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        (window->*s.go)();
        EXPECT_EQ(Shown(), QString::fromLatin1(s.shown));
        EXPECT_EQ(window->NoteDateIndex(), s.index);
    }
    // A day without a note: an empty editor dated today; typing there is stored as today's note.
    SyncMachineWindows(a, may3);
    EXPECT_EQ(Shown().trimmed(), QString());
    window->rtfBoxNotes()->insertPlainText(QStringLiteral("typed today"));
    EXPECT_TRUE(window->ContentsChanged());
    // Changing the machine is what stores the typed text. It goes under today's whole day number,
    // not under 3 May, the day that was asked for.
    SyncMachineWindows(b);
    EXPECT_EQ(Stored(a, std::floor(DateTimeToSerial(QDateTime::currentDateTime()))), QStringLiteral("typed today"));
    EXPECT_EQ(Shown(), QStringLiteral("B note"));
}

// The button panel clicked last keeps its inset look until the next press of
// the mouse anywhere on the status bar.
TEST_F(NotesWindow, TheLastClickedPanelStaysInsetUntilTheNextPressOnTheStatusBar)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    SyncMachineWindows(a, may5);
    auto inset = [this] {
        QList<int> down;
        // These indexes are the panels that are buttons; panel 3 is the date label and has no
        // pressed look to check.
        for (int index : {1, 2, 4, 5, 7})
            if (window->PanelButton(index)->isChecked())
                down << index;
        return down;
    };
    ASSERT_TRUE(window->PanelButton(2)->isVisible());
    EXPECT_EQ(inset(), QList<int>{});
    const struct
    {
        QWidget *target;
        QList<int> inset;
        const char *shown;
    } clicks[] = {
        {window->PanelButton(2), {2}, "first of May"},
        {window->Panel(3), {}, "first of May"}, // the date panel raises them and does nothing
        {window->PanelButton(4), {4}, "fifth of May"},
        {window->PanelButton(1), {1}, "first of May"},
        {window->PanelButton(1), {1}, "first of May"}, // a second click keeps it inset
        {window->statusBar(), {}, "first of May"},
    };
    // The clicks build on one another, starting at 5 May: panel 2 shows 1 May, panel 4 returns to
    // 5 May, and panel 1 shows 1 May again. Both the pressed panel and the note are checked after
    // each click.
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.target->objectName().toStdString());
        const QPoint at = c.target == window->statusBar() ? QPoint(window->statusBar()->width() - 3, 3)
                                                          : c.target->rect().center();
        QTest::mouseClick(c.target, Qt::LeftButton, {}, at);
        EXPECT_EQ(inset(), c.inset);
        EXPECT_EQ(Shown(), QString::fromLatin1(c.shown));
    }
}

TEST_F(NotesWindow, ADayWithTheSameStoredNoteShowsTheStoredNoteNotAnEdit)
{
    // Days 2 and 3 May hold the same note; a day in between without a note shows today's.
    for (double day : {may1 + 1, may3}) {
        ASSERT_TRUE(SaveDayNote(db(), a, day, PlainTextToRtf(QStringLiteral("same words"))).IsWritten());
    }
    const auto dateText = [](double day) {
        return QLocale().toString(SerialToDateTime(day).date(), QLocale::ShortFormat);
    };
    // Done first, so that the calls after it are changes of day on a known machine and not jumps
    // to the newest note.
    SyncMachineWindows(a); // a new machine goes to its newest note
    SyncMachineWindows(a, may1 + 1);
    EXPECT_EQ(Shown(), QStringLiteral("same words"));
    SyncMachineWindows(a, may3);
    EXPECT_EQ(Shown(), QStringLiteral("same words"));
    // Both days hold equal text, so a window that compared only the text would take the move for
    // no change and keep the old date, and a later edit would be stored under the wrong day.
    EXPECT_EQ(window->Panel(3)->text(), dateText(may3)) << "the day moves though the text stays";

    // An edit is stored under its day; the other day shows its own stored note.
    window->rtfBoxNotes()->moveCursor(QTextCursor::End);
    window->rtfBoxNotes()->insertPlainText(QStringLiteral(" edited"));
    // Leaving 3 May stores the edit there before the other day is loaded. If the order were
    // reversed, the edit would be lost or land on 2 May.
    SyncMachineWindows(a, may1 + 1);
    EXPECT_EQ(Stored(a, may3), QStringLiteral("same words edited"));
    EXPECT_EQ(Shown(), QStringLiteral("same words"));
    // Loading a stored note fills the editor, and that must not count as an edit by the user.
    EXPECT_FALSE(window->ContentsChanged());
    SyncMachineWindows(a, may3);
    EXPECT_EQ(Shown(), QStringLiteral("same words edited"));
    EXPECT_EQ(window->Panel(3)->text(), dateText(may3));

    // A change the box took from outside an edit (an editor command) is no stored note either.
    window->rtfBoxNotes()->setPlainText(QStringLiteral("same words"));
    SyncMachineWindows(a, may1 + 1);
    EXPECT_EQ(Shown(), QStringLiteral("same words"));
    // The text set by the program was stored under 3 May and replaced "same words edited", so the
    // change counted although nothing was typed.
    EXPECT_EQ(Stored(a, may3), QStringLiteral("same words"));
}

TEST_F(NotesWindow, AReloadLeavesTheFileUnlockedAndWarnsWithTheLockGivenBack)
{
    // A reload reads its note dates, note and balancing mark under one lock
    // of the file: whatever it shows, no read transaction stays open after it.
    struct Step
    {
        const char *name;
        std::function<void()> run;
        const char *shown;
    } steps[] = {
        {"a machine", [&] { SyncMachineWindows(a); }, "fifth of May"},
        {"another day", [&] { SyncMachineWindows(a, may1); }, "first of May"},
        {"another machine", [&] { SyncMachineWindows(b); }, "B note"},
        {"the all-notes view", [&] { window->PanelClick(7); }, "B note"},
        {"a machine in the all-notes view", [&] { SyncMachineWindows(a); }, "B note"},
        {"back to the day view", [&] { window->PanelClick(7); }, "fifth of May"},
        {"no machine", [&] { SyncMachineWindows(0); }, nullptr},
    };
    for (const Step &s : steps) {
        // Every kind of reload passes through this loop, and the lock is checked after each one,
        // so the trace name tells which kind left a transaction open.
        SCOPED_TRACE(s.name);
        s.run();
        EXPECT_FALSE(db().InTransaction());
        // The day editor is compared only while it is the view in use, and with no machine there
        // is no expected text.
        if (s.shown && !window->AllNotesView()) {
            EXPECT_EQ(Shown(), QString::fromLatin1(s.shown));
        }
    }

    // A read that fails is told with the lock given back: a warning box runs
    // the program's events, and a writer elsewhere would wait on the file.
    ASSERT_TRUE(db().Execute(QStringLiteral("DROP TABLE NotePad")));
    QList<bool> lockedWhileWarning;
    // Takes the place of the fixture's hook and records, at the moment of each warning, whether a
    // read transaction is still open.
    SetWarningHook([&](const QString &) { lockedWhileWarning << db().InTransaction(); });
    SyncMachineWindows(b);
    SyncMachineWindows(a, may5);
    // Without any warning the next check would pass on an empty list and prove nothing.
    ASSERT_FALSE(lockedWhileWarning.isEmpty());
    EXPECT_FALSE(lockedWhileWarning.contains(true));
    EXPECT_FALSE(db().InTransaction());
}

TEST_F(NotesWindow, EditsAreStoredOnChangeOfMachineAndAFailedSaveStaysMarked)
{
    SyncMachineWindows(a);
    window->rtfBoxNotes()->moveCursor(QTextCursor::End);
    window->rtfBoxNotes()->insertPlainText(QStringLiteral(" edited"));
    SyncMachineWindows(b);
    EXPECT_EQ(Stored(a, may5), QStringLiteral("fifth of May edited"));
    EXPECT_FALSE(window->ContentsChanged());
    EXPECT_TRUE(messages.shown.isEmpty());

    // The trigger makes each update of a note fail, as a locked file would. Fan B already has a
    // note for the day, so saving it is an update and hits the trigger.
    ASSERT_TRUE(db().Execute(QStringLiteral(
        "CREATE TRIGGER Locked BEFORE UPDATE ON NotePad BEGIN SELECT RAISE(ABORT, 'locked'); END")));
    window->rtfBoxNotes()->insertPlainText(QStringLiteral(" lost?"));
    window->ToolClick(QStringLiteral("tlbSaveContents"));
    // The edit stays marked as unsaved, so it can still be stored by a later save.
    EXPECT_TRUE(window->ContentsChanged());
    ASSERT_EQ(messages.shown.size(), 1);
    // The warning names the machine and carries the reason given by the database.
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("machine %1").arg(b)));
    EXPECT_TRUE(messages.shown[0].contains(QStringLiteral("locked")));
    EXPECT_EQ(Stored(b, may5), QStringLiteral("B note"));
}

TEST_F(NotesWindow, EditorControlsStayOffUntilTheirCommandsAreInstalled)
{
    SyncMachineWindows(a);
    // Saving is done by the window itself and needs no installed command, unlike the tools checked
    // next.
    EXPECT_TRUE(window->Tool(QStringLiteral("tlbSaveContents"))->isEnabled());
    for (const char *key : {"tlbOpen", "tlbSaveAs", "tlbBold", "tlbDate", "tlbBalancing"})
        EXPECT_FALSE(window->Tool(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_FALSE(window->Menu(QStringLiteral("mnuFormat"))->isEnabled());

    QStringList ran;
    // Only the two bold keys are installed. That is enough to enable the Format menu, while
    // Italic, which has no command, stays off.
    SetNoteEditorCommands({QStringLiteral("tlbBold"), QStringLiteral("mnuBold")},
                          [&ran](frmNotePad &, const QString &key) { ran << key; });
    window->EnableButtonsActiveBar(); // the program's one window is refreshed by the call itself
    EXPECT_TRUE(window->Tool(QStringLiteral("tlbBold"))->isEnabled());
    EXPECT_FALSE(window->Tool(QStringLiteral("tlbItalic"))->isEnabled());
    ASSERT_TRUE(window->Menu(QStringLiteral("mnuFormat"))->isEnabled());
    window->Tool(QStringLiteral("tlbBold"))->trigger();
    // Triggers every enabled item of the menu. Only the bold one should be enabled, so exactly two
    // keys have run: one from the toolbar and one from the menu.
    for (QAction *item : window->Menu(QStringLiteral("mnuFormat"))->actions())
        if (item->isEnabled())
            item->trigger();
    EXPECT_EQ(ran, QStringList({QStringLiteral("tlbBold"), QStringLiteral("mnuBold")}));
    // The command refers to the local list, so it is removed before the test ends.
    SetNoteEditorCommands({}, {});
    window->EnableButtonsActiveBar();
    EXPECT_FALSE(window->Tool(QStringLiteral("tlbBold"))->isEnabled());
}

TEST_F(NotesWindow, BothViewsAndTheEnablingTable)
{
    // Every editor command installed: the table alone decides.
    QStringList keys;
    for (const char *key : {"tlbOpen", "tlbSaveAs", "tlbPrint", "tlbPrintPreview", "tlbUndo", "tlbRedo", "tlbCut",
                            "tlbCopy", "tlbPaste", "tlbDate", "tlbTime", "tlbPicture", "tlbBalancing", "tlbBold",
                            "tlbItalic", "tlbUnderline", "tlbColor", "tlbLeft", "tlbCenter", "tlbRight", "tlbBullets",
                            "mnuOpen", "mnuSaveAs", "mnuPrint", "mnuPrintPreview", "mnuUndo", "mnuRedo", "mnuCut",
                            "mnuCopy", "mnuPaste", "mnuClear", "mnuDate", "mnuTime", "mnuPicture", "mnuFont",
                            "mnuBold", "mnuItalic", "mnuUnderline", "mnuColor", "mnuLeft", "mnuCenter", "mnuRight",
                            "mnuBullets"})
        keys << QString::fromLatin1(key);
    // The commands do nothing; they only have to be present, so that a disabled tool can be put
    // down to the state of the window.
    SetNoteEditorCommands(keys, [](frmNotePad &, const QString &) {});
    // The balancing report also needs its printer.
    BalancingPrinter printer;
    ProvideService<BalancingReportPrinter>(&printer);
    // Runs also when a failed assertion leaves the test early. It is declared after the printer,
    // so it is destroyed first and withdraws the service while the printer still exists.
    struct Uninstall
    {
        BalancingPrinter *printer;
        ~Uninstall()
        {
            SetNoteEditorCommands({}, {});
            WithdrawService<BalancingReportPrinter>(printer);
        }
    } uninstall{&printer};

    // No machine.
    SyncMachineWindows(0);
    EXPECT_EQ(window->Panel(3)->text(), QStringLiteral("No data"));
    // The window is not shown in this test, so isVisible would be false for every panel;
    // isVisibleTo tells whether the panel would appear together with the window.
    EXPECT_FALSE(window->PanelButton(1)->isVisibleTo(window));
    EXPECT_FALSE(window->Tool(QStringLiteral("tlbSaveAs"))->isEnabled());
    EXPECT_FALSE(window->Tool(QStringLiteral("tlbBold"))->isEnabled());
    EXPECT_FALSE(window->Menu(QStringLiteral("mnuEdit"))->isEnabled());

    // Day view with a balancing record on the day.
    const QString file = TestScratchFolder(QStringLiteral("bal")) + QStringLiteral("/b.qm4");
    {
        // The inner block closes the file, so that its content is on disk before
        // StoreBalancingFile is given the path.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("QM4");
    }
    ASSERT_TRUE(StoreBalancingFile(db(), file, a, may5).IsWritten());
    SyncMachineWindows(a);
    EXPECT_TRUE(window->PanelButton(1)->isVisibleTo(window));
    for (const char *key : {"tlbOpen", "tlbSaveAs", "tlbBold", "tlbSaveContents", "tlbBalancing"})
        EXPECT_TRUE(window->Tool(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(window->IsBalancing());

    // The all-notes view: oldest first under bold date lines; editing off, file tools on.
    window->rtfBoxNotes()->insertPlainText(QStringLiteral(" before switching"));
    window->PanelClick(7);
    EXPECT_TRUE(window->AllNotesView());
    EXPECT_EQ(window->Panel(8)->text(), QStringLiteral("All notes"));
    const QString all = window->rtfBoxAll()->toPlainText();
    const QString first = QStringLiteral("[") + QLocale().toString(QDate(2023, 5, 1), QLocale::ShortFormat) + QStringLiteral("]");
    const QString fifth = QStringLiteral("[") + QLocale().toString(QDate(2023, 5, 5), QLocale::ShortFormat) + QStringLiteral("]");
    // The notes run from the oldest to the newest here, the reverse of the positions used by the
    // navigation.
    EXPECT_LT(all.indexOf(first), all.indexOf(fifth));
    EXPECT_TRUE(all.contains(QStringLiteral("fifth of May before switching"))); // stored before the switch
    EXPECT_EQ(window->rtfBoxAll()->document()->find(first).charFormat().fontWeight(), QFont::Bold);
    for (const char *key : {"tlbOpen", "tlbBold", "tlbBalancing", "tlbSaveContents"})
        EXPECT_FALSE(window->Tool(QString::fromLatin1(key))->isEnabled()) << key;
    EXPECT_TRUE(window->Tool(QStringLiteral("tlbPrintPreview"))->isEnabled());
    EXPECT_FALSE(window->Menu(QStringLiteral("mnuFormat"))->isEnabled());
    // Typing into the all-notes view is never stored.
    window->rtfBoxAll()->insertPlainText(QStringLiteral("not stored"));
    // Panel 7 switches both ways: the first click opens the all-notes view and this one returns to
    // the day editor, which must not have taken in the text typed there.
    window->PanelClick(7);
    EXPECT_FALSE(window->AllNotesView());
    EXPECT_EQ(Shown(), QStringLiteral("fifth of May before switching"));

    // The graphic overview: read-only, nothing stored, balancing flag kept.
    GraphViewActive = true;
    // Setting the global flag changes nothing by itself; this call makes the window read it and
    // apply its state.
    window->RefreshNotepadState();
    EXPECT_TRUE(window->rtfBoxNotes()->isReadOnly());
    EXPECT_TRUE(window->Menu(QStringLiteral("mnuFile"))->isEnabled());
    EXPECT_FALSE(window->Tool(QStringLiteral("tlbBalancing"))->isEnabled());
    // The tool is switched off for the view, but the day still has its balancing record, so the
    // flag must not follow the tool.
    EXPECT_TRUE(window->IsBalancing());
}

// Each day of a machine shows the balancing mark of the row its note comes
// from, also one another program stored or withdrew just before, and its date
// in the user's formats of the moment.
TEST_F(NotesWindow, EachDayShowsItsOwnBalancingMarkAndDate)
{
    // With the command and the printer both present, the balancing mark alone decides whether the
    // tool is enabled.
    SetNoteEditorCommands({QStringLiteral("tlbBalancing")}, [](frmNotePad &, const QString &) {});
    BalancingPrinter printer;
    ProvideService<BalancingReportPrinter>(&printer);
    const QLocale locale;
    struct Uninstall
    {
        BalancingPrinter *printer;
        QLocale locale;
        ~Uninstall()
        {
            SetNoteEditorCommands({}, {});
            WithdrawService<BalancingReportPrinter>(printer);
            QLocale::setDefault(locale);
        }
    } uninstall{&printer, locale};
    // A second connection to the same file plays the other program: its changes reach the window
    // only if the window reads the file again.
    DbConnection other;
    ASSERT_TRUE(other.OpenSqlite(db().FilePath()));
    const auto mark = [&other, this](double day, int value) {
        // The update matches the exact day number, which works because the notes are stored under
        // whole days.
        ASSERT_TRUE(other.Execute(QStringLiteral("UPDATE NotePad SET IsBalancing = ? WHERE MachineID = ? AND NoteDate = ?"),
                                  {value, a, day}));
    };
    mark(may1, 1);
    const QDate first(2023, 5, 1), fifth(2023, 5, 5), today = QDate::currentDate();
    struct Step
    {
        const char *name;
        std::function<void()> run;
        QDate day;
        bool balancing;
    } steps[] = {
        {"a machine goes to its newest day", [&] { SyncMachineWindows(a, may3); }, fifth, false},
        {"a day with a balancing record", [&] { SyncMachineWindows(a, may1 + 0.5); }, first, true},
        {"a day without a note shows today's", [&] { SyncMachineWindows(a, may3); }, today, false},
        {"a record stored elsewhere", [&] { mark(may5, 1); SyncMachineWindows(a, may5); }, fifth, true},
        {"a record withdrawn elsewhere", [&] { mark(may1, 0); SyncMachineWindows(a, may1); }, first, false},
        {"the same day, stored again", [&] { mark(may1, 1); SyncMachineWindows(a, may1); }, first, true},
        {"the last note day", [&] { window->GotoEOF(); }, fifth, true},
        {"the first, withdrawn again", [&] { mark(may1, 0); window->GotoBOF(); }, first, false},
    };
    // The steps change the marks as they go, so their order matters. 1 May is shown marked, then
    // withdrawn, then marked again while it is the day on show; a mark remembered from an earlier
    // visit would be wrong in the later steps.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        // The day number counts from 30 December 1899, which makes 5 May 2023 day 45051.
        EXPECT_EQ(window->NoteDate(), double(QDate(1899, 12, 30).daysTo(s.day)));
        EXPECT_EQ(window->IsBalancing(), s.balancing);
        EXPECT_EQ(window->Tool(QStringLiteral("tlbBalancing"))->isEnabled(), s.balancing);
        EXPECT_EQ(window->Panel(3)->text(), QLocale().toString(s.day, QLocale::ShortFormat));
        EXPECT_EQ(window->Panel(3)->toolTip(), QLocale().toString(s.day, QLocale::LongFormat));
        EXPECT_FALSE(db().InTransaction());
    }

    // Another locale: the dates shown before are written in its formats.
    const QLocale german(QLocale::German, QLocale::Germany);
    // The long forms have to differ between the two locales, or a date kept from before the change
    // would pass unnoticed.
    ASSERT_NE(german.toString(fifth, QLocale::LongFormat), locale.toString(fifth, QLocale::LongFormat));
    QLocale::setDefault(german);
    // The last step left the window on 1 May, so this is a real change to a day already shown in
    // the earlier locale.
    SyncMachineWindows(a, may5);
    EXPECT_EQ(window->Panel(3)->text(), german.toString(fifth, QLocale::ShortFormat));
    EXPECT_EQ(window->Panel(3)->toolTip(), german.toString(fifth, QLocale::LongFormat));
}

TEST_F(NotesWindow, ClosingStoresTheNoteAndThePosition)
{
    SyncMachineWindows(a);
    window->rtfBoxNotes()->insertPlainText(QStringLiteral("closing "));
    window->move(300, 200);
    // No change of machine or day comes before this, so closing alone has to store the edit.
    window->close();
    EXPECT_FALSE(NotepadShown);
    // The cursor was not moved before typing, so the test accepts the word at either end of the
    // note.
    EXPECT_TRUE(Stored(a, may5).startsWith(QStringLiteral("closing")) || Stored(a, may5).endsWith(QStringLiteral("closing ")));
    // Positions are kept in twips, 15 to the pixel: 300 pixels are stored as 4500. The last
    // argument is the value returned when nothing is stored, so 0 would show that the position was
    // not saved.
    EXPECT_EQ(UserSettings::Instance().PositionTwips(QStringLiteral("NotePad"), UserSettings::Edge::Left, 0), 300 * 15);
    // 8300 twips are a little over 553 pixels, so the outer width has to be at least 554.
    EXPECT_GE(OuterRect(window).width() * 15, 8300); // the frame, title bar included
}
