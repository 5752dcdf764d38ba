// Display unit, detector and amplitude scale of the spectrum window: the overall
// value, the scale and the cursor read-out follow the conversions.

#include "window_fixture.h"

#include "common/formats.h"
#include "common/units.h"

using namespace spectrumtest;

namespace {

class SpectrumWindowUnits : public WindowTest
{
};

} // namespace

TEST_F(SpectrumWindowUnits, QuantityAndDetectorGiveOverallValueScaleAndReadOut)
{
    SaveSetting(QStringLiteral("Spectrum"), QStringLiteral("MainCursorMove"), QStringLiteral("1"));
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    const struct
    {
        qint32 quantity;
        quint8 detector;
        quint8 detectorShown;
        qint32 unitCode;
        const char *unit;
        float rms;
        float range;
    } cases[] = {
        {2, 0, 0, 5, "um", 12.0f, 15.0f},      // TotalRMSD 0.012 mm
        {2, 1, 1, 5, "um", 20.0f, 20.0f},      // TotalPeakD 0.02 mm
        {1, 51, 1, 2, "mm/s", 3.2f, 5.0f},     // TotalPeakV 3.2
        {1, 2, 2, 2, "mm/s", 6.4f, 10.0f},     // twice the peak
        {3, 0, 0, 1, "g", 0.8f, 1.0f},         // TotalRMSA
        {3, 2, 2, 1, "g", 2.2f, 5.0f},         // twice TotalPeakA
        {1, 0, 0, 2, "mm/s", 4.5f, 5.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.unit) + " " + std::to_string(c.detector));
        w->setTipAverage(c.detector);
        w->setAlarmUnit(c.quantity);
        w->Desenare(0);
        EXPECT_EQ(w->TipAverage(), c.detectorShown);
        EXPECT_EQ(w->TipUnit(), c.unitCode);
        EXPECT_EQ(w->Unit(), QString::fromLatin1(c.unit));
        EXPECT_NEAR(w->RMS(), c.rms, c.rms * 1e-5);
        EXPECT_FLOAT_EQ(w->SpectruRange(), c.range);
        // The read-out at the 25 Hz line shows that line in the unit and detector.
        w->SetCursor(25.0f);
        const float line = ConvertLineAmplitude(kPeak, 25.0f, c.unitCode, c.detectorShown, 0);
        const QString expected = QStringLiteral("25.0000 Hz - ") + FormatValueFine(line, c.range) +
                                 QStringLiteral(" ") + QString::fromLatin1(c.unit);
        // (the defect frequencies found there follow on the next lines)
        EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Caption.startsWith(expected))
            << w->Drawing().Overlays.lblCursor.Caption.toStdString();
        EXPECT_TRUE(w->Drawing().Overlays.lblCursor.Visible);
        // The peak list is in the same unit, largest first, and holds the 25 Hz peak.
        const std::vector<float> &f = w->Drawing().PeakFrequencies;
        const std::vector<float> &a = w->Drawing().PeakAmplitudes;
        ASSERT_GE(a.size(), 3u);
        const auto top = a.begin() + std::min<qsizetype>(31, qsizetype(a.size()));
        EXPECT_TRUE(std::is_sorted(a.begin() + 1, top, std::greater<float>()));
        EXPECT_TRUE(std::any_of(f.begin() + 1, f.begin() + (top - a.begin()),
                                [](float v) { return std::fabs(v - 25.0f) < 0.6f; }));
    }
    // A velocity line of 4 mm/s RMS at 25 Hz: 25.46 um RMS, 5.657 mm/s peak.
    EXPECT_NEAR(ConvertLineAmplitude(kPeak, 25.0f, 5, 0, 0), 4.0 / (6.28318530716 * 25) * 1000, 1e-3);
}

TEST_F(SpectrumWindowUnits, ImperialUnitsAndTheMenuTheUnitLabelOffers)
{
    SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QStringLiteral("1"));
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    w->setAlarmUnit(0);
    EXPECT_EQ(w->TipUnit(), UnitCode::InchPerS);
    EXPECT_NEAR(w->RMS(), 4.5 / 25.4, 1e-6);
    EXPECT_EQ(w->UnitMenuName(), QStringLiteral("mnuSpectUnitIN"));
    w->setAlarmUnit(2);
    EXPECT_EQ(w->TipUnit(), UnitCode::Mils);
    EXPECT_NEAR(w->RMS(), 0.012 * 1000 / 25.4, 1e-4);
}

// The unit setting reads by the one rule every window uses: a stored "0.0" or
// an empty text is metric here too.
TEST_F(SpectrumWindowUnits, UnitSettingReadsAsInEveryOtherWindow)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    const std::pair<const char *, bool> cases[] = {{"0.0", true}, {"", true}, {" 0 ", true}, {"abc", true}, {"1", false}};
    for (const auto &[stored, metric] : cases) {
        SCOPED_TRACE(stored);
        SaveSetting(QStringLiteral("Settings"), QStringLiteral("Unit"), QString::fromLatin1(stored));
        frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
        EXPECT_EQ(w->View().IsMetric, metric);
        EXPECT_EQ(ConvertByUnitSetting(25.4f, 10, 1, 0), metric ? 25.4f : 1.0f);
    }
}

TEST_F(SpectrumWindowUnits, RawVoltageRecordsUseTheSensitivity)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    ASSERT_TRUE(fx.Db().Execute(
        QStringLiteral("UPDATE Data SET UnitCode = 9, Sensitivity = 100, TotalRMSD = 250, Unit = 'bar' WHERE DataID = ?"),
        {id}));
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    EXPECT_EQ(w->AlarmUnit(), 9);
    EXPECT_EQ(w->Unit(), QStringLiteral("bar"));
    EXPECT_FLOAT_EQ(float(w->RMS()), 2.5f);
    ASSERT_GE(w->Drawing().PeakAmplitudes.size(), 2u);
    EXPECT_NEAR(w->Drawing().PeakAmplitudes[1], std::sqrt(16.0 + 1.0 + 0.25) / 100, 1e-4);

    ASSERT_TRUE(fx.Db().Execute(QStringLiteral("UPDATE Data SET Sensitivity = 0 WHERE DataID = ?"), {id}));
    w->Reface_SpectruID();
    EXPECT_FLOAT_EQ(float(w->RMS()), 250.0f);
    EXPECT_NEAR(w->Drawing().PeakAmplitudes[1], std::sqrt(16.0 + 1.0 + 0.25), 1e-3);
}

TEST_F(SpectrumWindowUnits, FixedScaleOfAQuickViewSurvivesAUnitChange)
{
    const qint32 id = fx.AddSpectrum(fx.dirH);
    frmSpectru *w = ShowWindow(SpectrumPlotKind::Spectrum, id);
    // Amplitude handle: from a full scale of 10, half the plot height down gives 5.
    w->setSpectruRange(10);
    w->Desenare(0);
    const SpectrumPlotGeometry g = w->Drawing().Geometry;
    w->lblChRange_MouseDown(100, 0);
    w->lblChRange_MouseMove(100, float(g.PlotHeight) / 2);
    w->lblChRange_MouseUp();
    EXPECT_FLOAT_EQ(w->SpectruRange(), 5.0f);
    EXPECT_TRUE(w->View().SpectrumScaleFixed);
    // An ordinary window takes the new overall value's scale ...
    w->setAlarmUnit(2);
    EXPECT_FLOAT_EQ(w->SpectruRange(), 15.0f);
    // ... a quick-view pane keeps its fixed scale.
    w->setIsQuickView(true);
    w->setSpectruRange(5);
    w->setAlarmUnit(3);
    EXPECT_FLOAT_EQ(w->SpectruRange(), 5.0f);
    w->setIsQuickView(false);
}
