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

using namespace spectrumtest;

TEST(SpectrumWindowPicture, DemonstrationDefectSpectrumShowsCurveReadOutAndDefect)
{
    ASSERT_TRUE(PrepareDemoDatabase());
    ASSERT_TRUE(FillDemonstrationDatabaseIfEmpty(DemoDatabasePath()));
    ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(DemoDatabasePath()));
    const auto key = CurrentDatabase.Connection->SelectValue(
        QStringLiteral("SELECT d.DataID FROM Data d JOIN Direction r ON d.DirectionID = r.DirectionID "
                       "JOIN Point p ON r.PointID = p.PointID WHERE p.Name = ? AND r.Name = ? "
                       "ORDER BY d.MeasDate DESC LIMIT 1"),
        {QStringLiteral("Pump DE"), QStringLiteral("H")});
    ASSERT_TRUE(key.has_value());

    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("0"));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, key->toInt());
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
