// The frequency-response window, its colour dialog and the transfer-file
// viewer of coast-down records, headless.
#include "trend_fixture.h"

#include "common/formats.h"
#include "common/messages.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/exportdatabase.h"
#include "database/transferfile.h"
#include "reports/ui/frmprintpreview.h"
#include "reports/wordexport.h"
#include "trend/ui/bodeview.h"
#include "trend/ui/frmpxrunout.h"
#include "trend/ui/frmrunout.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/runoutwindows.h"
#include "focuswalk.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QImage>
#include <QTreeWidget>

#include <functional>

using namespace trendtest;

namespace {

constexpr int kPoints = 12;

// Speed 50 Hz falling by 4 Hz a point, amplitude rising to a resonance at point 6.
QByteArray CoastDownBlob(int points = kPoints)
{
    std::vector<float> values;
    for (int i = 0; i < points; ++i) {
        values.push_back(50.0f - 4.0f * float(i));
        values.push_back(i == 6 ? 4.0f : 0.5f + 0.3f * float(i));
        values.push_back(float(i) * 30.0f);
    }
    return FloatBlob(values);
}

class RunOutWindow : public TrendWindowTest
{
protected:
    void SetUp() override
    {
        F.Open();
        if (HasFatalFailure())
            return;
        MeasurementRecord r;
        r.FlagByte = 1;
        r.MeasDate = kFirstDate;
        r.UnitCode = 2;
        r.NoLines = kPoints;
        r.SpecData = CoastDownBlob();
        ASSERT_TRUE(IsWritten(SaveSpectrumData(F.Db(), F.dirH.toInt(), r)));
        id = F.Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data"))->toInt();
    }
    void TearDown() override
    {
        CloseColourDialog(ColourDialogKind::RunOut);
        delete TheTransferCoastDownWindow();
        TrendWindowTest::TearDown();
    }

    frmRunOut *Window()
    {
        auto *w = new frmRunOut;
        w->resize(900, 600);
        w->setIDRunOut(id);
        w->RefaceRunOut();
        w->show();
        return w;
    }

    QVariant Comment() const
    {
        return CurrentDatabase.Connection->SelectValue(QStringLiteral("SELECT UserComments FROM Data WHERE DataID = ?"),
                                                      {id})
            .value_or(QVariant());
    }

    qint32 id = 0;
};

TEST_F(RunOutWindow, TheSelectedPointCarriesOverBetweenTheViews)
{
    frmRunOut *w = Window();
    ASSERT_EQ(w->Curve().NoLines, kPoints);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Plant 1\\Fan\\P1\\Horizontal"));
    for (int i = 0; i < 5; ++i)
        w->Form_KeyDown(37);
    EXPECT_EQ(w->CursorIndex(), 5.0f);
    EXPECT_TRUE(w->Bode()->Cursor.Visible);
    EXPECT_TRUE(w->Bode()->Cursor.Readout.startsWith(QStringLiteral("30.00 Hz")));

    w->Toolbar1_ButtonClick(2);
    ASSERT_TRUE(w->NyquistMode());
    EXPECT_EQ(w->NyquistIndex(), 5);
    EXPECT_EQ(w->lvList()->topLevelItemCount(), kPoints);
    EXPECT_EQ(w->Markers()[5], MarkerColour::Red);
    EXPECT_EQ(w->Markers()[4], MarkerColour::Black);

    w->ListItemClick(8);
    EXPECT_EQ(w->NyquistIndex(), 7);
    EXPECT_EQ(w->Markers()[7], MarkerColour::Red);
    EXPECT_EQ(w->Markers()[5], MarkerColour::Black);
    EXPECT_TRUE(w->lblNyquistInfo()->text().startsWith(QStringLiteral("22.00 Hz")));

    w->Toolbar1_ButtonClick(1);
    EXPECT_FALSE(w->NyquistMode());
    EXPECT_FLOAT_EQ(w->CursorSpeed(), 22.0f);
    EXPECT_EQ(w->CursorIndex(), 7.0f);
    EXPECT_TRUE(w->Bode()->Cursor.Visible);
}

TEST_F(RunOutWindow, SelectedRowsRestrictThePolarPlotToASubset)
{
    frmRunOut *w = Window();
    w->Toolbar1_ButtonClick(2);
    for (int row : {2, 3, 7})
        w->lvList()->topLevelItem(row)->setSelected(true);
    w->Toolbar1_ButtonClick(3);
    ASSERT_TRUE(w->NyquistSubset());
    const std::vector<MarkerColour> &m = w->Markers();
    EXPECT_EQ(m[0], MarkerColour::Hidden);
    EXPECT_EQ(m[1], MarkerColour::Hidden);
    EXPECT_EQ(m[2], MarkerColour::Green);
    EXPECT_EQ(m[7], MarkerColour::Green);
    EXPECT_FLOAT_EQ(w->NyquistPlot().FullScale, NiceScaleMax(w->Curve().Amplitudes[7], QString()));
    // A marked row is taken, an unmarked one only redraws.
    w->ListItemClick(4);
    EXPECT_EQ(w->NyquistIndex(), 3);
    w->ListItemClick(6);
    EXPECT_EQ(w->NyquistIndex(), 3);
    // Left leads to point 4, which is not in the subset: the selection stays.
    w->Form_KeyDown(37);
    EXPECT_EQ(w->NyquistIndex(), 3);
    w->Form_KeyDown(39);
    EXPECT_EQ(w->NyquistIndex(), 2);
    // One selected row is no subset.
    w->lvList()->clearSelection();
    w->lvList()->topLevelItem(5)->setSelected(true);
    w->Toolbar1_ButtonClick(3);
    EXPECT_FALSE(w->NyquistSubset());
    EXPECT_EQ(w->Markers()[0], MarkerColour::Black);
}

TEST_F(RunOutWindow, TheFullScaleIsDraggedOnTheAmplitudePlotsTopEdge)
{
    frmRunOut *w = Window();
    BodeView *b = w->Bode();
    ASSERT_FLOAT_EQ(w->Curve().FullScale, 5.0f);
    const BodeLayout l = b->Layout;
    const double x = l.Ampl.center().x();
    SendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, x, l.Ampl.top() + 60);
    EXPECT_TRUE(b->RangeDragging);
    EXPECT_FLOAT_EQ(b->RangeDragScale, 5.0f);
    SendMouse(b, QEvent::MouseMove, Qt::LeftButton, x, l.Ampl.top() + 60 + l.Ampl.height() * 0.62);
    EXPECT_FLOAT_EQ(b->RangeDragScale, 2.0f);
    SendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, x, l.Ampl.top() + 60 + l.Ampl.height() * 0.62);
    EXPECT_FALSE(b->RangeDragging);
    EXPECT_FLOAT_EQ(w->Curve().FullScale, 2.0f);
    // A double click on the amplitude axis sets it back.
    SendMouse(b, QEvent::MouseButtonDblClick, Qt::LeftButton, l.LeftA.center().x(), l.LeftA.center().y());
    EXPECT_FLOAT_EQ(w->Curve().FullScale, 5.0f);
}

// The proposed full scale's label ends at the pointer, level with it.
TEST_F(RunOutWindow, TheRangeLabelEndsAtThePointer)
{
    frmRunOut *w = Window();
    BodeView *b = w->Bode();
    const BodeLayout l = b->Layout;
    const double x = l.Ampl.left() + l.Ampl.width() * 0.6;
    const double y0 = l.Ampl.top() + 60;
    const double y1 = y0 + l.Ampl.height() * 0.4;
    SendMouse(b, QEvent::MouseButtonPress, Qt::LeftButton, x, y0);
    SendMouse(b, QEvent::MouseMove, Qt::LeftButton, x, y1);
    ASSERT_TRUE(b->RangeDragging);
    const QImage shown = b->Shown().convertToFormat(QImage::Format_RGB32);
    const int px = int(x / 15), py = int(y1 / 15);
    // Along the pointer's row the splitter line runs grey; the label's black
    // border is the first black from the right.
    int edge = -1;
    for (int at = std::min(shown.width() - 1, px + 10); at >= std::max(0, px - 80); --at)
        if (QColor(shown.pixel(at, py)) == QColor(Qt::black)) {
            edge = at;
            break;
        }
    EXPECT_NEAR(edge, px, 2);
    SendMouse(b, QEvent::MouseButtonRelease, Qt::LeftButton, x, y1);
}

// The comment box stands after the three tool buttons, the third ("Refresh
// Plot", shown in the Nyquist view) included, and never over them.
TEST_F(RunOutWindow, TheCommentBoxStandsAfterTheThreeToolButtons)
{
    frmRunOut *w = Window();
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("Toolbar1"));
    auto *comment = w->findChild<QLineEdit *>(QStringLiteral("txtComment"));
    ASSERT_NE(bar, nullptr);
    ASSERT_NE(comment, nullptr);
    const QList<QAction *> buttons = bar->actions();
    ASSERT_GE(buttons.size(), 3);
    buttons[1]->trigger(); // the Nyquist view
    QApplication::processEvents();
    QWidget *third = bar->widgetForAction(buttons[2]);
    ASSERT_NE(third, nullptr);
    ASSERT_TRUE(third->isVisible());
    EXPECT_GE(comment->x(), 1050 / 15);
    EXPECT_GT(comment->x(), bar->mapTo(w, QPoint(third->geometry().right(), 0)).x());
    EXPECT_GT(comment->width(), 0);
    buttons[0]->trigger(); // and back in the Bode view
    QApplication::processEvents();
    EXPECT_GT(comment->x(), bar->mapTo(w, QPoint(third->geometry().right(), 0)).x());
}

// The frequency-response windows' colour dialog is captioned "Color settings"
// above "System colors"; the plot windows' keep "Colour setting" and "System
// colours", each under its own message number.
TEST_F(RunOutWindow, EachColourDialogHasItsOwnCaptionAndSystemColoursLabel)
{
    const struct
    {
        ColourDialogKind kind;
        const char *caption;
        const char *system;
    } cases[] = {
        {ColourDialogKind::RunOut, "Color settings", "System colors"},
        {ColourDialogKind::Spectrum, "Colour setting", "System colours"},
        {ColourDialogKind::Trend, "Colour setting", "System colours"},
    };
    frmRunOut *w = Window();
    ASSERT_NE(w, nullptr);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.caption);
        ColourSettingDialog *d = ShowColourDialog(c.kind);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QLatin1String(c.caption));
        EXPECT_EQ(d->SystemColoursCaption(), QLatin1String(c.system));
        CloseColourDialog(c.kind);
    }
}

// The strip lies over the plot: a press of any button on it starts the drag,
// and the right button opens the pop-up menu only on the rest of the plots.
TEST_F(RunOutWindow, AnyButtonOnTheTopStripDragsTheFullScale)
{
    frmRunOut *w = Window();
    BodeView *b = w->Bode();
    int popups = 0;
    const auto popup = b->ShowPopup;
    b->ShowPopup = [&popups, popup] {
        ++popups;
        popup();
    };
    const BodeLayout l = b->Layout;
    const double x = l.Ampl.center().x();
    const double y0 = l.Ampl.top() + 60;
    const double y1 = y0 + l.Ampl.height() * 0.62;
    for (Qt::MouseButton button : {Qt::MiddleButton, Qt::RightButton, Qt::LeftButton}) {
        SCOPED_TRACE(int(button));
        SendMouse(b, QEvent::MouseButtonDblClick, Qt::LeftButton, l.LeftA.center().x(), l.LeftA.center().y());
        ASSERT_FLOAT_EQ(w->Curve().FullScale, 5.0f);
        SendMouse(b, QEvent::MouseButtonPress, button, x, y0);
        EXPECT_TRUE(b->RangeDragging);
        SendMouse(b, QEvent::MouseMove, Qt::NoButton, x, y1, button);
        EXPECT_FLOAT_EQ(b->RangeDragScale, 2.0f);
        SendMouse(b, QEvent::MouseButtonRelease, button, x, y1);
        EXPECT_FALSE(b->RangeDragging);
        EXPECT_FLOAT_EQ(w->Curve().FullScale, 2.0f);
    }
    EXPECT_EQ(popups, 0);
    // Below the strip the right button opens the pop-up and drags nothing.
    SendMouse(b, QEvent::MouseButtonPress, Qt::RightButton, x, l.Ampl.center().y());
    SendMouse(b, QEvent::MouseButtonRelease, Qt::RightButton, x, l.Ampl.center().y());
    EXPECT_FALSE(b->RangeDragging);
    EXPECT_EQ(popups, 1);
}

TEST_F(RunOutWindow, TheCommentIsWrittenOnlyAfterAnEdit)
{
    // Blanks around a stored comment would go with any write.
    ASSERT_TRUE(F.Db().Execute(QStringLiteral("UPDATE Data SET UserComments = '  raw  ' WHERE DataID = ?"), {id}));
    frmRunOut *w = Window();
    EXPECT_EQ(w->txtComment()->text(), QStringLiteral("raw"));
    ASSERT_TRUE(UnloadWindow(w));
    EXPECT_EQ(Comment().toString(), QStringLiteral("  raw  "));

    w = Window();
    w->txtComment()->clear();
    QTest::keyClicks(w->txtComment(), QStringLiteral("  bearing noise  "));
    ASSERT_TRUE(UnloadWindow(w));
    EXPECT_EQ(Comment().toString(), QStringLiteral("bearing noise"));

    // The box takes no more than the column holds, so nothing is lost on closing.
    w = Window();
    EXPECT_EQ(w->txtComment()->text(), QStringLiteral("bearing noise"));
    w->txtComment()->clear();
    QTest::keyClicks(w->txtComment(), QString(300, QLatin1Char('x')));
    ASSERT_TRUE(UnloadWindow(w));
    EXPECT_EQ(Comment().toString(), QString(255, QLatin1Char('x')));
}

TEST_F(RunOutWindow, ColoursGoToEveryWindowAndTheFirstOnesAreSaved)
{
    frmRunOut *first = Window();
    frmRunOut *second = Window();
    ColourSettingDialog *d = ShowColourDialog(ColourDialogKind::RunOut);
    EXPECT_EQ(d->FramedCell(), 17); // the cursor's red
    d->SelectEntry(3); // grid
    d->ClickCell(17);
    EXPECT_EQ(first->ColorGrid(), 0x0000FFu);
    EXPECT_EQ(second->ColorGrid(), 0x0000FFu);
    second->setColorAmplBack(0x00C0C0);
    d->cmdSave_Click();
    EXPECT_FALSE(d->SaveEnabled());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::RunOutColorGrid), 0x0000FFu);
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::RunOutColorAmplBack), 0xFFFFFFu);
    d->cmdSetDefault_Click();
    EXPECT_EQ(first->ColorGrid(), 0x8000000Fu);
    EXPECT_EQ(second->ColorCursor(), 0x0000FFu);
    // A new window takes the saved colours; closing a window closes the dialog.
    frmRunOut *third = Window();
    EXPECT_EQ(third->ColorGrid(), 0x0000FFu);
    ASSERT_TRUE(UnloadWindow(third));
    QCoreApplication::processEvents();
    EXPECT_EQ(OpenColourDialog(ColourDialogKind::RunOut), nullptr);
}

// The frame marks the colour applied last: a click on the framed swatch
// applies nothing, and "Set default" leaves the frame where it was.
TEST_F(RunOutWindow, TheFramedSwatchOnlyEnablesSaveAndSetDefaultKeepsTheFrame)
{
    frmRunOut *w = Window();
    ColourSettingDialog *d = ShowColourDialog(ColourDialogKind::RunOut);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    auto click = [d](int cell) { QTest::mouseClick(d, Qt::LeftButton, {}, d->CellRect(cell).center()); };
    ASSERT_EQ(d->FramedCell(), 17); // the cursor's red
    EXPECT_FALSE(d->SaveEnabled());
    w->setColorCursor(0xFF0000); // changed behind the dialog's back
    click(17);
    EXPECT_EQ(w->ColorCursor(), 0xFF0000u);
    EXPECT_EQ(d->FramedCell(), 17);
    EXPECT_TRUE(d->SaveEnabled());
    d->cmdSave_Click();
    ASSERT_FALSE(d->SaveEnabled());

    click(40); // another swatch: black applied and framed
    EXPECT_EQ(w->ColorCursor(), 0u);
    EXPECT_EQ(d->FramedCell(), 40);
    w->setColorCursor(0x00FF00);
    click(40); // the second click on it applies nothing
    EXPECT_EQ(w->ColorCursor(), 0x00FF00u);

    d->cmdSetDefault_Click();
    EXPECT_EQ(w->ColorCursor(), 0x0000FFu);
    EXPECT_EQ(d->FramedCell(), 40);
    EXPECT_TRUE(d->SaveEnabled());

    // The grid's button face is in no swatch, so swatch 0 is framed and a
    // click on it leaves the grid alone; the next swatch applies its colour.
    d->SelectEntry(3);
    ASSERT_EQ(d->FramedCell(), 0);
    click(0);
    EXPECT_EQ(w->ColorGrid(), 0x8000000Fu);
    click(1);
    EXPECT_EQ(w->ColorGrid(), 0xC0C0FFu);
    EXPECT_EQ(d->FramedCell(), 1);
}

TEST_F(RunOutWindow, TheCopyIsRenderedApartAtThePrinterWidth)
{
    frmRunOut *w = Window();
    w->Copy2Clip();
    const QImage copied = QGuiApplication::clipboard()->image();
    ASSERT_FALSE(copied.isNull());
    EXPECT_EQ(copied.width(), 490); // 7344 twips without a printer
    EXPECT_EQ(copied.height(), qRound(7344.0 * 600 / 900 / 15));
    w->Toolbar1_ButtonClick(2);
    const QImage polar = w->PlotPicture();
    EXPECT_EQ(polar.width(), 490);
    EXPECT_NEAR(double(polar.height()) / polar.width(),
                double(w->picNyquist()->height()) / w->picNyquist()->width(), 0.01);
}

TEST_F(RunOutWindow, AfterSendingItsReportThePreviewStillHandsOverAndSavesTheNextReport)
{
    // The program's own preview: the coast-down report goes to the word
    // processor, then the trend window's report is previewed, handed over by
    // the preview's button and saved under a name of the user's.
    ProvidePrintPreviewService();
    ReadingOpener opener;
    ProvideService<DesktopOpener>(&opener);
    const QString folder = TestScratchFolder(QStringLiteral("sent"));
    SetWordExportFolderOverride(folder);
    frmRunOut *w = Window();
    w->Send2WordReport();
    ASSERT_EQ(opener.opened.size(), 1);
    const QString saved = folder + QStringLiteral("/kept.rtf");
    frmPrintPreview::SetSaveDialogHook([&](const QString &, const QString &) { return saved; });
    QStringList warnings;
    SetWarningHook([&](const QString &text) { warnings << text; });
    bool clicked = false;
    QTimer::singleShot(0, [&] {
        auto *shown = qobject_cast<frmPrintPreview *>(QApplication::activeModalWidget());
        if (shown == nullptr)
            return;
        shown->resize(1600, 900); // wide enough for the whole strip
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QTest::mouseClick(shown->ButtonExport2Word(), Qt::LeftButton);
        QTest::mouseClick(shown->ButtonSaveAs(), Qt::LeftButton);
        clicked = true;
        shown->reject();
    });
    F.Window(F.dirV)->ShowReport();
    frmPrintPreview::SetSaveDialogHook({});
    SetWarningHook({});
    EXPECT_TRUE(clicked);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(opener.opened.size(), 2);
    EXPECT_TRUE(opener.texts[1].contains(QStringLiteral("Plant 1\\Fan\\P1\\Vertical"))) << opener.texts[1].toStdString();
    QFile kept(saved);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_TRUE(RtfToPlainText(kept.readAll()).contains(QStringLiteral("Plant 1\\Fan\\P1\\Vertical")));
    SetWordExportFolderOverride(QString());
    WithdrawService<DesktopOpener>(&opener);
    WithdrawPrintPreviewService();
    delete w;
}

// The export appends the record to the transfer file and says nothing when
// it is written; a file that cannot take it is named.
TEST_F(RunOutWindow, TheExportSaysOnlyWhatDidNotReachTheFile)
{
    frmRunOut *w = Window();
    QStringList said;
    w->ExportMessage = [&said](bool, const QString &text) { said << text; };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coast.tr3"));
    w->ExportDataTo(folder.filePath(QStringLiteral("coast")));
    w->ExportDataTo(path);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
    const auto decoded = DecodeTransferFile(path, TransferFileOptions());
    ASSERT_EQ(decoded.Records.size(), 2);
    EXPECT_EQ(decoded.Records.front().Measurement.NoLines, kPoints);

    // A folder where the file should be: nothing written, and said.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("taken.tr3")));
    w->ExportDataTo(folder.filePath(QStringLiteral("taken.tr3")));
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().contains(QStringLiteral("taken.tr3"))) << said.front().toStdString();
    w->close();
}

// Through the file dialog as the tool shows it: nothing is in the folder
// until the dialog is answered, and the first export writes its row.
TEST_F(RunOutWindow, TheExportWritesNothingBeforeItsDialogIsAnswered)
{
    frmRunOut *w = Window();
    QStringList said;
    w->ExportMessage = [&said](bool, const QString &text) { said << text; };
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("coast.tr3"));
    QStringList seenWhileOpen;
    bool answered = false;
    std::function<void()> answer = [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (dialog == nullptr || !dialog->isVisible()) {
            QTimer::singleShot(20, answer);
            return;
        }
        QTest::qWait(100);
        seenWhileOpen = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        dialog->setDirectory(folder.path());
        name->setText(folder.filePath(QStringLiteral("coast")));
        QTest::keyClick(name, Qt::Key_Return);
        answered = true;
    };
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        answered = false;
        QTimer::singleShot(0, answer);
        w->ExportData();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(seenWhileOpen.isEmpty() || round == 1) << seenWhileOpen.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
        const auto decoded = DecodeTransferFile(path, TransferFileOptions());
        EXPECT_EQ(decoded.Records.size(), size_t(round + 1));
    }
    w->close();
}

TEST_F(RunOutWindow, TheOpenerLoadsTheRecordOfAnRPKey)
{
    RegisterRunOutCommands();
    ASSERT_TRUE(RunCommand(QStringLiteral("OpenRunOutWindow"), id));
    const QList<frmRunOut *> open = OpenWindowsOf<frmRunOut>();
    ASSERT_EQ(open.size(), 1);
    EXPECT_EQ(open.first()->IDRunOut(), id);
    EXPECT_EQ(open.first()->Curve().NoLines, kPoints);
    ResetCommandRegistry();
    ResetServices();
}

// ------------------------------------------------------------------ transfer-file viewer

class TransferViewer : public RunOutWindow
{
protected:
    // A transfer file holding a good record and one whose blob is short.
    void MakeFile()
    {
        path = TestScratchFolder(QStringLiteral("tr3")) + QStringLiteral("/run.tr3");
        ASSERT_TRUE(CreateExportDatabase(path));
        MeasurementRecord r;
        r.FlagByte = 1;
        r.MeasDate = kFirstDate;
        r.UnitCode = 4;
        r.AverageCode = 3;
        r.NoLines = kPoints;
        r.SpecData = CoastDownBlob();
        ASSERT_TRUE(ExportMeasurementToFile(path, r).IsWritten());
        r.MeasDate = kFirstDate + 1;
        r.NoLines = 5;
        r.SpecData = CoastDownBlob(2);
        ASSERT_TRUE(ExportMeasurementToFile(path, r).IsWritten());
    }
    static QByteArray Bytes(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString path;
};

TEST_F(TransferViewer, ARecordIsShownAndABadOneKeepsTheShownRecordWhole)
{
    MakeFile();
    QStringList warnings;
    SetWarningHook([&](const QString &t) { warnings << t; });
    const QByteArray before = Bytes(path);
    frmPXRunOut *w = TheTransferCoastDownWindow();
    w->show();
    EXPECT_TRUE(PXRunOutOpen());
    w->setTransferFilePath(path);
    w->setRunOutID(1);
    ASSERT_TRUE(w->RefaceRunOut());
    EXPECT_EQ(w->Curve().NoLines, kPoints);
    EXPECT_DOUBLE_EQ(w->DateStorage(), kFirstDate);
    EXPECT_EQ(w->Curve().UnitCaption, QStringLiteral("mm/s"));
    EXPECT_EQ(w->Curve().AverageCaption, QStringLiteral("3"));
    EXPECT_NEAR(w->Curve().Amplitudes[0], 0.5 / 25.4, 1e-6);
    EXPECT_EQ(w->Bode()->Style.Divisions, 20);
    EXPECT_FALSE(w->windowTitle().isEmpty());

    // Cursor lines stay at the asked speed; the marks take the point at or below it.
    w->PutCursor(45);
    EXPECT_EQ(w->Bode()->CursorIndex, 2.0f);
    EXPECT_DOUBLE_EQ(w->Bode()->Cursor.X, 45 * w->Bode()->Layout.AmplSpeedScale);
    EXPECT_TRUE(w->Bode()->Cursor.Readout.contains(QStringLiteral("mm/s3")));

    const float fullScale = w->Curve().FullScale;
    w->setRunOutID(2); // fewer points than counted
    EXPECT_FALSE(w->RefaceRunOut());
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.first().contains(QStringLiteral("run.tr3")));
    EXPECT_EQ(w->Curve().NoLines, kPoints);
    EXPECT_DOUBLE_EQ(w->DateStorage(), kFirstDate);
    EXPECT_FLOAT_EQ(w->Curve().FullScale, fullScale);

    w->setRunOutID(99); // no such record: nothing changes, nothing said
    EXPECT_FALSE(w->RefaceRunOut());
    EXPECT_EQ(warnings.size(), 1);
    EXPECT_EQ(w->Curve().NoLines, kPoints);
    EXPECT_EQ(Bytes(path), before);

    const QString foreign = TestScratchFolder(QStringLiteral("foreign")) + QStringLiteral("/other.tr3");
    {
        QFile f(foreign);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("no transfer file");
    }
    w->setTransferFilePath(foreign);
    w->setRunOutID(1);
    EXPECT_FALSE(w->RefaceRunOut());
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings.last().contains(QStringLiteral("other.tr3")));
    EXPECT_EQ(Bytes(foreign), QByteArray("no transfer file"));
    EXPECT_EQ(w->Curve().NoLines, kPoints);
}

// The caption is the record's date as the transfer-file list writes it: the
// short date, and the time unless it is midnight.
TEST_F(TransferViewer, TheCaptionIsTheDateAsTheFileListShowsIt)
{
    MakeFile();
    MeasurementRecord r;
    r.FlagByte = 1;
    r.MeasDate = 46001; // midnight
    r.UnitCode = 2;
    r.NoLines = kPoints;
    r.SpecData = CoastDownBlob();
    ASSERT_TRUE(ExportMeasurementToFile(path, r).IsWritten());
    frmPXRunOut *w = TheTransferCoastDownWindow();
    w->show();
    w->setTransferFilePath(path);
    const QString day = QLocale::system().toString(SerialToDateTime(46001).date(), QLocale::ShortFormat);
    const struct { qint32 record; QString caption; } cases[] = {
        {3, day},
        {1, QLocale::system().toString(SerialToDateTime(kFirstDate).date(), QLocale::ShortFormat)
                + QStringLiteral(" 06:00:00")},
    };
    for (const auto &c : cases) {
        w->setRunOutID(c.record);
        ASSERT_TRUE(w->RefaceRunOut());
        EXPECT_EQ(w->windowTitle(), c.caption);
    }
    w->close();
}

TEST_F(TransferViewer, TheOneWindowIsKeptAcrossClosesWithItsGrid)
{
    MakeFile();
    frmPXRunOut *w = TheTransferCoastDownWindow();
    w->show();
    w->setTransferFilePath(path);
    w->setRunOutID(1);
    ASSERT_TRUE(w->RefaceRunOut());
    EXPECT_TRUE(w->mnuGrid()->isChecked());
    w->mnuGrid()->trigger();
    EXPECT_FALSE(w->ShowGrid());
    w->close();
    EXPECT_FALSE(PXRunOutOpen());
    EXPECT_EQ(w->Curve().NoLines, 0);
    EXPECT_EQ(TheTransferCoastDownWindow(), w);
    w->show();
    EXPECT_TRUE(w->mnuGrid()->isChecked());
    EXPECT_FALSE(w->ShowGrid());
    // The speed unit of the menu switches this window and stores the choice.
    SetFrequencyInHz(true);
    w->mnuRunRPM_Click();
    EXPECT_FALSE(FrequencyInHz());
    EXPECT_EQ(UserSettings::Instance().Get(UserKey::FrequencyDisplay), FrequencyUnit::Cpm);
    EXPECT_EQ(w->mnuRunRPM()->text(), QStringLiteral("Hz"));
    SetFrequencyInHz(true);
}

} // namespace

TEST_F(RunOutWindow, TheArrowKeysMoveTheCursorWhicheverControlHasTheFocus)
{
    frmRunOut *w = Window();
    ASSERT_EQ(w->Curve().NoLines, kPoints);
    const auto reset = [&] {
        for (int i = 0; i < kPoints; ++i)
            w->Form_KeyDown(39);
        for (int i = 0; i < 5; ++i)
            w->Form_KeyDown(37);
    };
    const auto state = [&] { return QString::number(w->CursorIndex()); };
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Right}) {
        SCOPED_TRACE(key);
        // The comment box too: the key moves its caret and the cursor.
        const std::vector<QWidget *> visited = ExpectKeysActFromEveryControl(w, reset, state, {{key}});
        EXPECT_NE(std::find(visited.begin(), visited.end(), w->txtComment()), visited.end());
    }
}
