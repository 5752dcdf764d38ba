// The spectrum window on the demonstration database: the defect spectrum is
// drawn, the cursor read-out names the bearing defect. With ORVANTA_SCREENSHOT
// set to a file name the window's picture is saved there for a look.

#include "window_fixture.h"

#include "database/demodata.h"
#include "common/mainwindowstate.h"
#include "common/plotcanvas.h"
#include "database/firststart.h"

#include <QImage>
#include <QPixmap>
#include <QTest>

using namespace spectrumtest;

namespace {

// Opens the demonstration database and gives the newest spectrum of the
// pump's drive-end point, horizontal direction.
void OpenDemoPumpSpectrum(qint32 &key)
{
    ASSERT_TRUE(PrepareDemoDatabase());
    ASSERT_TRUE(FillDemonstrationDatabaseIfEmpty(DemoDatabasePath()));
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(DemoDatabasePath()));
    const auto found = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT d.DataID FROM Data d JOIN Direction r ON d.DirectionID = r.DirectionID "
                       "JOIN Point p ON r.PointID = p.PointID WHERE p.Name = ? AND r.Name = ? "
                       "ORDER BY d.MeasDate DESC LIMIT 1"),
        {QStringLiteral("Pump DE"), QStringLiteral("H")});
    ASSERT_TRUE(found.has_value());
    key = found->toInt();
}

} // namespace

TEST(SpectrumWindowPicture, DemonstrationDefectSpectrumShowsCurveReadOutAndDefect)
{
    qint32 key = 0;
    ASSERT_NO_FATAL_FAILURE(OpenDemoPumpSpectrum(key));

    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("0"));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, key);
    w->resize(1000, 560);
    QApplication::processEvents();
    ASSERT_FALSE(w->IsPlotHidden());
    const SpectrumView &view = w->View();
    const SpectrumDrawing &drawing = w->Drawing();
    ASSERT_GT(drawing.DefectTable.size(), size_t(13));
    const DefectFrequencyEntry &bpfo = drawing.DefectTable[13];
    ASSERT_TRUE(bpfo.Shown);
    // Place the cursor on the outer-race frequency: with a gap of 1 Hz the
    // read-out at the interpolated peak names it.
    struct GapGuard {
        float kept = FrequencyGap;
        ~GapGuard() { FrequencyGap = kept; }
    } gapGuard;
    FrequencyGap = 1.0f;
    w->SetCursor(bpfo.Frequency);
    EXPECT_TRUE(drawing.Overlays.lblCursor.Visible);
    EXPECT_TRUE(drawing.Overlays.lblCursor.Caption.contains(bpfo.Label)) << drawing.Overlays.lblCursor.Caption.toStdString();

    const QImage picture = w->grab().toImage();
    int curve = 0;
    const QColor line = OleColorToQColor(view.ColorSpectruLine);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            curve += picture.pixelColor(x, y) == line ? 1 : 0;
    EXPECT_GT(curve, 200);
    // The copy draws the same read-out on its own drawing and leaves the screen as it was.
    const OverlayLabel before = drawing.Overlays.lblCursor;
    const SpectrumPlotGeometry screen = drawing.Geometry;
    w->Desenare(1);
    const QImage copy = w->CopyPicture();
    ASSERT_FALSE(copy.isNull());
    int copyCurve = 0;
    for (int y = 0; y < copy.height(); ++y)
        for (int x = 0; x < copy.width(); ++x)
            copyCurve += copy.pixelColor(x, y) == line ? 1 : 0;
    EXPECT_GT(copyCurve, 200);
    EXPECT_EQ(drawing.Overlays.lblCursor.Caption, before.Caption);
    EXPECT_DOUBLE_EQ(drawing.Overlays.lblCursor.Top, before.Top);
    EXPECT_FLOAT_EQ(drawing.Geometry.MarginTop, screen.MarginTop);
    const QByteArray file = qgetenv("ORVANTA_SCREENSHOT");
    if (!file.isEmpty()) {
        picture.save(QString::fromLocal8Bit(file));
        copy.save(QString::fromLocal8Bit(file) + QStringLiteral(".copy.png"));
    }
    delete w;
    CloseCurrentDatabase();
}

namespace {

// Pixels of the range sign's pale yellow where the sign stands: at the
// picture's bottom right, Left = width - 1.2 x its 16 pixels, Top = height - 16.
int RangeSignPixels(const QImage &picture)
{
    const QColor pale = OleColorToQColor(0xC0FFFF);
    const int left = int(std::lround(picture.width() - 1.2 * 16)), top = picture.height() - 16;
    int n = 0;
    for (int y = std::max(0, top); y < picture.height(); ++y)
        for (int x = std::max(0, left); x < std::min(picture.width(), left + 16); ++x)
            n += picture.pixelColor(x, y) == pale ? 1 : 0;
    return n;
}

QImage PlotPicture(frmSpectru *w)
{
    auto *pic = w->findChild<QWidget *>(QStringLiteral("picSpectru"));
    return pic != nullptr ? pic->grab().toImage() : QImage();
}

} // namespace

// Zoomed to 675 - 2,175 RPM of the 75,000 a demonstration spectrum spans, the
// plot shows the sign that more range can be shown; over the full range it
// does not. The plot as the window draws it.
TEST(SpectrumWindowPicture, TheRangeSignShowsWhileTheZoomedRangeEndsBeforeTheFullSpan)
{
    qint32 key = 0;
    ASSERT_NO_FATAL_FAILURE(OpenDemoPumpSpectrum(key));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, key);
    w->resize(606, 300);
    QApplication::processEvents();
    ASSERT_FALSE(w->IsPlotHidden());
    ASSERT_FLOAT_EQ(w->View().SpectrumSpan * 60, 75000.0f);
    EXPECT_EQ(RangeSignPixels(PlotPicture(w)), 0);

    w->setFStart(675.0f / 60);
    w->setFEnd(2175.0f / 60);
    w->Desenare(0);
    EXPECT_FLOAT_EQ(w->View().FEnd * 60, 2175.0f);
    EXPECT_GT(RangeSignPixels(PlotPicture(w)), 100);
    if (const QByteArray file = qgetenv("ORVANTA_SCREENSHOT"); !file.isEmpty())
        PlotPicture(w).save(QString::fromLocal8Bit(file) + QStringLiteral(".range.png"));
    w->Desenare(1); // the copy shows it too
    EXPECT_GT(RangeSignPixels(w->CopyPicture()), 100);

    w->setFStart(0);
    w->setFEnd(w->View().SpectrumSpan);
    w->Desenare(0);
    EXPECT_EQ(RangeSignPixels(PlotPicture(w)), 0);
    delete w;
    CloseCurrentDatabase();
}

using RangeSign = WindowTest;

// Each plot kind by the range handles as the user drags them: a range whose
// start alone moved keeps the sign hidden (a time signal too, whose end is its
// length); one whose end moved shows it; a click on the sign shows the whole
// range again and hides it.
TEST_F(RangeSign, HandlesShowItAndAClickOnItShowsTheWholeRange)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const qint32 env = fx.AddEnvelope(fx.dirH);
    const struct
    {
        const char *name;
        quint8 opened, kind;
        qint32 key;
    } cases[] = {{"spectrum", SpectrumPlotKind::Spectrum, SpectrumPlotKind::Spectrum, id},
                 {"time signal", SpectrumPlotKind::Spectrum, SpectrumPlotKind::TimeSignal, id},
                 {"envelope", SpectrumPlotKind::Envelope, SpectrumPlotKind::Envelope, env}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        frmSpectru *w = ShowWindow(c.opened, c.key);
        if (c.kind != c.opened)
            w->ToolbarButton(2)->trigger(); // the time signal
        QApplication::processEvents();
        ASSERT_EQ(w->TypeGrafic(), c.kind);
        auto *pic = w->findChild<QWidget *>(QStringLiteral("picSpectru"));
        ASSERT_NE(pic, nullptr);
        auto range = [&] {
            const SpectrumView &v = w->View();
            if (c.kind == SpectrumPlotKind::TimeSignal)
                return std::pair{v.TimeStart, v.TimeEnd};
            if (c.kind == SpectrumPlotKind::Envelope)
                return std::pair{v.EnvelopeStart, v.EnvelopeEnd};
            return std::pair{v.FStart, v.FEnd};
        };
        const auto full = range();
        ASSERT_FALSE(w->IsPlotHidden());
        ASSERT_EQ(full.first, 0.0f);
        EXPECT_EQ(RangeSignPixels(PlotPicture(w)), 0);
        EXPECT_EQ(w->Drawing().Geometry.imgFreqRange.Width, 0);

        // Drags a range handle (pixels) by `dx` pixels.
        auto drag = [&](QPoint from, int dx) {
            QTest::mousePress(pic, Qt::LeftButton, {}, from);
            QTest::mouseMove(pic, from + QPoint(dx / 2, 0));
            QTest::mouseMove(pic, from + QPoint(dx, 0));
            QTest::mouseRelease(pic, Qt::LeftButton, {}, from + QPoint(dx, 0));
            QApplication::processEvents();
        };
        const SpectrumPlotGeometry g = w->Drawing().Geometry;
        const int plotWidth = int(g.PlotWidth / 15), middle = int((g.MarginTop + g.PlotHeight / 2) / 15);
        drag(QPoint(int(g.MarginLeft / 15) + 3, middle), plotWidth / 3);
        EXPECT_GT(range().first, 0.0f);
        EXPECT_EQ(range().second, full.second);
        EXPECT_EQ(RangeSignPixels(PlotPicture(w)), 0);

        const SpectrumPlotGeometry g2 = w->Drawing().Geometry;
        drag(QPoint(int((g2.ScaleWidth - g2.MarginRight) / 15) - 3, middle), -plotWidth / 3);
        EXPECT_LT(range().second, full.second);
        EXPECT_GT(RangeSignPixels(PlotPicture(w)), 100);
        const PlotRect sign = w->Drawing().Geometry.imgFreqRange;
        EXPECT_DOUBLE_EQ(sign.Left, g2.ScaleWidth - 1.2 * sign.Width);
        EXPECT_DOUBLE_EQ(sign.Top, g2.ScaleHeight - sign.Height);

        QTest::mouseClick(pic, Qt::LeftButton, {},
                          QPoint(int((sign.Left + sign.Width / 2) / 15), int((sign.Top + sign.Height / 2) / 15)));
        QApplication::processEvents();
        EXPECT_EQ(range(), full);
        EXPECT_EQ(RangeSignPixels(PlotPicture(w)), 0);
        delete w;
    }
}
