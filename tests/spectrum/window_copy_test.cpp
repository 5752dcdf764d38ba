// The copy of a spectrum window's plot (clipboard, page, report picture) is
// drawn from the window's view and record onto its own canvas: the view, the
// record and the screen drawing stay as they were. One Load serves every opener.

#include "window_fixture.h"

#include "common/plotcanvas.h"
#include "database/measurementsettings.h"
#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "reports/printersettings.h"
#include "reports/reportdocument.h"
#include "reports/wordexport.h"
#include "spectrum/spectrumplot.h"
#include "testfolder.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

using namespace spectrumtest;

namespace {

class SpectrumWindowCopy : public WindowTest
{
};

} // namespace

TEST_F(SpectrumWindowCopy, ClipboardCopyLeavesViewRecordAndScreenDrawingAsTheyWere)
{
    // Peak cursor mode snaps the cursor and marks the estimated peak; a baseline
    // adds the twin read-out: every part of the placement runs on the copy.
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("0"));
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 baseline = fx.AddSpectrum(fx.dirH, false, kMeasDate - 30);
    ASSERT_TRUE(SetDataBaseline(fx.Db(), baseline, fx.dirH.toInt(), true));
    const qint32 env = fx.AddEnvelope(fx.dirH);

    const struct
    {
        quint8 kind;
        qint32 key;
        float cursor;
    } cases[] = {{SpectrumPlotKind::Spectrum, id, 24.9f},
                 {SpectrumPlotKind::TimeSignal, id, 0.4f},
                 {SpectrumPlotKind::Envelope, env, 25.2f}};
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.kind));
        frmSpectru *w = ShowWindow(c.kind == SpectrumPlotKind::Envelope ? c.kind : SpectrumPlotKind::Spectrum, c.key);
        if (c.kind == SpectrumPlotKind::TimeSignal) {
            w->setTypeGrafic(c.kind);
        } else {
            w->setShowBaseline(true);
            ASSERT_TRUE(c.kind == SpectrumPlotKind::Envelope || w->Record().BaselineLoaded);
        }
        w->setFEnd(c.kind == SpectrumPlotKind::TimeSignal ? 1.0f : 150.0f);
        w->Desenare(0);
        w->setY(2500);
        w->SetCursor(c.cursor);
        ASSERT_FALSE(w->IsPlotHidden());
        ASSERT_TRUE(w->Drawing().Overlays.lblCursor.Visible);

        const SpectrumView view = w->View();
        const SpectrumRecord record = w->Record();
        const SpectrumPlotGeometry screen = w->Drawing().Geometry;
        const OverlayLabel readOut = w->Drawing().Overlays.lblCursor;

        QGuiApplication::clipboard()->clear();
        w->Copy2Clip();

        EXPECT_TRUE(w->View() == view);
        EXPECT_TRUE(w->Record() == record);
        // The screen drawing is the screen's, its read-out where it was.
        EXPECT_FLOAT_EQ(w->Drawing().Geometry.MarginTop, screen.MarginTop);
        EXPECT_FLOAT_EQ(w->Drawing().Geometry.HzPerX, screen.HzPerX);
        EXPECT_EQ(w->Drawing().Overlays.lblCursor.Caption, readOut.Caption);
        EXPECT_DOUBLE_EQ(w->Drawing().Overlays.lblCursor.Left, readOut.Left);
        EXPECT_DOUBLE_EQ(w->Drawing().Overlays.lblCursor.Top, readOut.Top);
        // The clipboard holds the copy picture, which has its own drawing: the
        // title above the plot, the read-out placed on that geometry.
        const QImage clip = QGuiApplication::clipboard()->image();
        ASSERT_FALSE(clip.isNull());
        EXPECT_EQ(clip.size(), w->CopyPicture().size());
        QImage page(1200, 800, QImage::Format_RGB32);
        PlotCanvas canvas(&page);
        SpectrumDrawing onPage;
        ASSERT_TRUE(w->DrawOn(canvas, PlotMode::Copy, &onPage));
        EXPECT_GT(onPage.Geometry.MarginTop, screen.MarginTop);
        EXPECT_TRUE(onPage.Overlays.lblCursor.Visible);
        EXPECT_EQ(onPage.Overlays.lblCursor.Caption, readOut.Caption);
        EXPECT_NE(onPage.Overlays.lblCursor.Left, readOut.Left);
        EXPECT_TRUE(w->View() == view);
        delete w;
    }
}

TEST_F(SpectrumWindowCopy, LoadTakesTheKindAndTheBandOfEveryOpener)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirV);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    NarrowBandOverlay band;
    band.Name = QStringLiteral("Band 1");
    band.Frequency = 25;
    band.Gap = 5;
    band.Warning = 2;
    band.Danger = 3;
    band.UnitText = QStringLiteral("mm/s RMS");
    w->Load(SpectrumPlotKind::Spectrum, id, band);
    EXPECT_TRUE(w->View().BandVisible);
    EXPECT_EQ(w->View().BandName, QStringLiteral("Band 1"));
    EXPECT_FLOAT_EQ(w->View().BandFreq, 25.0f);
    EXPECT_FLOAT_EQ(w->View().AlarmD, 3.0f);
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("Band 1 Spectrum ")));

    // The envelope of another direction: kind, key and place follow, the band goes.
    w->Load(SpectrumPlotKind::Envelope, env);
    EXPECT_EQ(w->TypeGrafic(), SpectrumPlotKind::Envelope);
    EXPECT_TRUE(w->ShowENSpectrum());
    EXPECT_FALSE(w->View().BandVisible);
    EXPECT_EQ(w->EnvelopeID(), env);
    EXPECT_EQ(w->DirectionID(), fx.dirV.toInt());
    EXPECT_FALSE(w->IsPlotHidden());

    // Back to the spectrum's time signal.
    w->Load(SpectrumPlotKind::TimeSignal, id);
    EXPECT_EQ(w->TypeGrafic(), SpectrumPlotKind::TimeSignal);
    EXPECT_FALSE(w->ShowENSpectrum());
    EXPECT_EQ(w->SpectruID(), id);
    EXPECT_EQ(w->DirectionID(), fx.dirH.toInt());
    EXPECT_FALSE(w->IsPlotHidden());
}

namespace {

struct OpenedFiles : DesktopOpener
{
    bool OpenFile(const QString &path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

} // namespace

TEST_F(SpectrumWindowCopy, TheWordProcessorsPictureIsNoWiderThanThePrintableWidth)
{
    // "Copy to WinWord" of a wide window gives the word processor a picture
    // of the printable width, its shape kept; a narrow one goes at its own
    // size. The document is read back from the file handed over.
    SetWordExportFolderOverride(TestScratchFolder(QStringLiteral("word")));
    OpenedFiles opener;
    ProvideService<DesktopOpener>(&opener);
    ReportDocument paper;
    ApplyPrinterSettings(paper);
    const double printable = paper.PrintableWidth(); // twips
    const qint32 id = fx.AddSpectrum(fx.dirH);
    for (const int width : {1300, 420}) {
        SCOPED_TRACE(width);
        frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
        w->resize(width, 520);
        QApplication::processEvents();
        w->Copy2Word();
        ASSERT_FALSE(opener.opened.isEmpty());
        QFile file(opener.opened.takeLast());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(file.readAll());
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral(
            "\\\\picw(\\d+)\\\\pich(\\d+)\\\\picwgoal(\\d+)\\\\pichgoal(\\d+)")).match(rtf);
        ASSERT_TRUE(m.hasMatch()) << rtf.left(300).toStdString();
        const QSize pixels(m.captured(1).toInt(), m.captured(2).toInt());
        const double goalW = m.captured(3).toDouble(), goalH = m.captured(4).toDouble();
        EXPECT_EQ(pixels, w->CopyPicture().size()); // every pixel of the copy kept
        EXPECT_LE(goalW, printable + 1);
        EXPECT_NEAR(goalH / goalW, double(pixels.height()) / pixels.width(), 0.01);
        if (pixels.width() * 15.0 > printable)
            EXPECT_NEAR(goalW, printable, 15);
        else
            EXPECT_NEAR(goalW, pixels.width() * 15.0, 15);
        delete w;
    }
    WithdrawService<DesktopOpener>(&opener);
    SetWordExportFolderOverride(QString());
}

// The shaft-speed handle and its speed under the frequency axis are controls
// of the screen plot: the screen shows them, the clipboard copy does not (nor
// any other copy, which the same drawing makes).
TEST_F(SpectrumWindowCopy, TheCopyHasNoShaftSpeedHandle)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    for (const auto &[kind, key] : {std::pair{SpectrumPlotKind::Spectrum, id}, std::pair{SpectrumPlotKind::Envelope, env}}) {
        SCOPED_TRACE(int(kind));
        frmSpectru *w = ShowWindow(kind, key);
        ASSERT_FALSE(w->IsPlotHidden());
        ASSERT_TRUE(w->Drawing().Overlays.Image1.Visible);
        const QColor cursor = OleColorToQColor(w->View().ColorCursor);
        // Pixels of the cursor colour below the frequency axis, left of the corner's sign.
        auto handlePixels = [&](const QImage &picture, const SpectrumPlotGeometry &g) {
            int n = 0;
            const int top = int((g.ScaleHeight - g.MarginBottom) / 15) + 2;
            for (int y = top; y < picture.height(); ++y)
                for (int x = 0; x < picture.width() - 40; ++x)
                    n += picture.pixelColor(x, y) == cursor ? 1 : 0;
            return n;
        };
        auto *pic = w->findChild<QWidget *>(QStringLiteral("picSpectru"));
        ASSERT_NE(pic, nullptr);
        EXPECT_GT(handlePixels(pic->grab().toImage(), w->Drawing().Geometry), 20);

        QGuiApplication::clipboard()->clear();
        w->Copy2Clip();
        const QImage clip = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(clip.isNull());
        QImage same(clip.size(), QImage::Format_RGB32);
        PlotCanvas canvas(&same);
        SpectrumDrawing copy;
        ASSERT_TRUE(w->DrawOn(canvas, PlotMode::Copy, &copy));
        EXPECT_EQ(handlePixels(clip, copy.Geometry), 0);
        delete w;
    }
}
