#pragma once

#include "floatblob.h"

// A small measurement database for the spectrum-window tests: one plant with
// two machines; machine A has point P1 with directions "H" and "V", point P2
// with "H"; machine B has one point with one direction. Each direction can get
// a spectrum (with or without its time signal) and an envelope spectrum.

#include "common/settingsstore.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/measurementwriters.h"
#include "database/upgradeaccess.h"
#include "spectrum/ui/frmspectru.h"
#include "spectrum/ui/spectrumwindows.h"
#include "outcomes.h"
#include "testfolder.h"

#include <QApplication>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace spectrumtest {

constexpr double kMeasDate = 46000.5;
constexpr float kSpacing = 1.25f;   // Hz per line
constexpr int kLines = 400;         // 500 Hz
constexpr int kPeakLine = 20;       // 25 Hz
constexpr float kPeak = 4.0f;       // mm/s RMS
constexpr float kFloor = 0.1f;

using ::FloatBlob;

// Lines of the test spectrum: a floor with one peak at 25 Hz and a smaller one
// at 50 Hz (stored value t is the line at (t + 1) x spacing Hz).
inline std::vector<float> SpectrumValues()
{
    std::vector<float> v(kLines, kFloor);
    v[kPeakLine - 1] = kPeak;
    v[kPeakLine - 2] = 1.0f;
    v[kPeakLine] = 0.5f;
    v[2 * kPeakLine - 1] = 2.0f;
    return v;
}

struct Fixture
{
    QVariant plant, machineA, machineB, pointP1, pointP2, pointB;
    QVariant dirH, dirV, dirP2, dirB;

    DbConnection &Db() { return *CurrentDatabase.Connection; }

    void Open()
    {
        const QString path = TestScratchFolder(QStringLiteral("db")) + QStringLiteral("/test.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant 1")}}, &plant));
        auto machine = [&](const QString &name, QVariant &key) {
            ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                    {{QStringLiteral("PlantID"), plant},
                                     {QStringLiteral("Name"), name},
                                     {QStringLiteral("ValueRPM"), 25.0},
                                     {QStringLiteral("LblRPM"), QStringLiteral("Speed")},
                                     {QStringLiteral("MachSpeedRef"), 2}},
                                    &key));
        };
        machine(QStringLiteral("Fan"), machineA);
        machine(QStringLiteral("Pump"), machineB);
        auto point = [&](const QVariant &m, const QString &name, double coef, QVariant &key) {
            ASSERT_TRUE(Db().Insert(QStringLiteral("Point"),
                                    {{QStringLiteral("MachineID"), m},
                                     {QStringLiteral("Name"), name},
                                     {QStringLiteral("PointSpeedRef"), 0},
                                     {QStringLiteral("PointSpeedCoef"), coef}},
                                    &key));
        };
        point(machineA, QStringLiteral("P1"), 1.0, pointP1);
        point(machineA, QStringLiteral("P2"), 2.0, pointP2);
        point(machineB, QStringLiteral("B1"), 1.0, pointB);
        auto direction = [&](const QVariant &p, const QString &name, QVariant &key) {
            ASSERT_TRUE(Db().Insert(QStringLiteral("Direction"),
                                    {{QStringLiteral("PointID"), p},
                                     {QStringLiteral("Name"), name},
                                     {QStringLiteral("AlarmUnit"), 1},
                                     {QStringLiteral("AlarmAverage"), 0}},
                                    &key));
        };
        direction(pointP1, QStringLiteral("Horizontal"), dirH);
        direction(pointP1, QStringLiteral("Vertical"), dirV);
        direction(pointP2, QStringLiteral("Horizontal"), dirP2);
        direction(pointB, QStringLiteral("Axial"), dirB);
    }

    // Stores a spectrum of `direction` (and its time signal when asked) and
    // returns its DataID.
    qint32 AddSpectrum(const QVariant &direction, bool withTimeSignal = true, double date = kMeasDate,
                       float timeLength = -1)
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = date;
        r.UnitCode = 2;
        r.MeasSpeed = 25.0f;
        r.BC = 0.4f;
        r.NoLines = kLines;
        r.BandWidth = kSpacing;
        r.TotalRMSD = 0.012f;
        r.TotalRMSV = 4.5f;
        r.TotalRMSA = 0.8f;
        r.TotalPeakD = 0.02f;
        r.TotalPeakV = 3.2f;
        r.TotalPeakA = 1.1f;
        r.SpecData = FloatBlob(SpectrumValues());
        EXPECT_TRUE(IsWritten(SaveSpectrumData(Db(), direction.toInt(), r)));
        if (withTimeSignal) {
            MeasurementRecord t;
            t.MeasDate = date;
            t.TransDate = date;
            t.UnitCode = 2;
            t.NoLines = 1024;
            t.BandWidth = timeLength;
            std::vector<float> samples(1024);
            for (int i = 0; i < 1024; ++i)
                samples[size_t(i)] = float(i % 64) / 16.0f - 2.0f;
            t.SpecData = FloatBlob(samples);
            EXPECT_TRUE(IsWritten(SaveTimeSignalData(Db(), direction.toInt(), t)));
        }
        return Db()
            .SelectValue(QStringLiteral("SELECT max(DataID) FROM Data WHERE DirectionID = ?"), {direction})
            ->toInt();
    }

    // An envelope of 400 lines 0.5 Hz apart, 0.25 g at 25 Hz over 0.01 g
    // (`firstLine` at 0 Hz), or of the 400 `lines` given.
    qint32 AddEnvelope(const QVariant &direction, double date = kMeasDate, float firstLine = 0.01f,
                       const std::vector<float> &lines = {})
    {
        MeasurementRecord r;
        r.MeasDate = date;
        r.TransDate = date;
        r.UnitCode = 5;
        r.MeasSpeed = 25.0f;
        r.NoLines = 400;
        r.BandWidth = 0.5f;
        r.TotalRMSA = 0.3f;
        r.TotalRMSD = 1;
        r.TotalRMSV = 1;
        r.ValuePeakMaxV = 0.25f;
        r.FreqPeakMaxV = 25.0f;
        std::vector<float> v(400, 0.01f);
        v[50] = 0.25f;
        v[0] = firstLine;
        r.SpecData = FloatBlob(lines.empty() ? v : lines);
        EXPECT_TRUE(IsWritten(SaveEnvelopeData(Db(), direction.toInt(), r)));
        return Db()
            .SelectValue(QStringLiteral("SELECT max(DataID) FROM EnvelopeData WHERE DirectionID = ?"), {direction})
            ->toInt();
    }
};

// A test on the fixture database; every spectrum window left open is deleted
// and the database closed at the end.
class WindowTest : public ::testing::Test
{
protected:
    void SetUp() override { fx.Open(); }
    void TearDown() override
    {
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
            delete w;
        CloseCurrentDatabase();
    }
    Fixture fx;
};

// The main window as far as the spectrum windows and the commands use it: the
// window shown last is the active child window.
class FakeMainWindow : public WindowOpener
{
public:
    QObject *ActiveChildWindow() const override { return active; }
    void ShowAsChildWindow(QObject *window) override
    {
        active = window;
        if (auto *w = qobject_cast<QWidget *>(window))
            w->show();
    }
    void RefreshAllForms() override {}
    void CloseAllWindows() override {}
    void UpdateCommandBarState() override { ++commandBarUpdates; }
    void UpdateSpectrumTools(const QObject *) override { ++spectrumToolUpdates; }
    QObject *OwnerWindow() const override { return nullptr; }

    QObject *active = nullptr;
    int commandBarUpdates = 0;
    int spectrumToolUpdates = 0; // the spectrum tools set by a spectrum window
};

// The fixture database with the spectrum windows' commands registered on a
// fake main window; every spectrum window left open is deleted at the end.
class CommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fx.Open();
        SetWindowOpener(&main);
        RegisterSpectrumWindowCommands();
    }
    void TearDown() override
    {
        SetWindowOpener(nullptr);
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>())
            delete w;
        CloseCurrentDatabase();
    }
    Fixture fx;
    FakeMainWindow main;
};

// A window of the given kind and key, shown at a fixed size so that the plot
// is drawn and positions are known.
inline frmSpectru *ShowWindow(quint8 kind, qint32 key)
{
    frmSpectru *w = OpenSpectrumWindow(kind, key);
    w->resize(900, 520);
    QApplication::processEvents();
    return w;
}

// Picture position (twips) of frequency or time `value` on the last drawing.
inline int PixelX(const frmSpectru &w, float value)
{
    const SpectrumPlotGeometry &g = w.Drawing().Geometry;
    float start = w.View().FStart;
    if (w.TypeGrafic() == SpectrumPlotKind::TimeSignal)
        start = w.View().TimeStart;
    else if (w.TypeGrafic() == SpectrumPlotKind::Envelope)
        start = w.View().EnvelopeStart;
    return int(std::lround(((value - start) / g.HzPerX + g.MarginLeft) / 15.0));
}

} // namespace spectrumtest
