/*
 * Builds a scratch measurement database behind the global CurrentDatabase, opens trend windows on
 * it and feeds them mouse events. The order matters: Open() creates the file and the
 * plant-to-direction rows, AddRisingTrend() needs the direction key from that step, and Window()
 * then shows what was stored. TrendWindowTest runs the first two before each test and afterwards
 * puts the shared global state back, since the connection and the settings outlive a single test.
 */
#pragma once

#include "floatblob.h"

// A measurement database for the trend-window tests: one plant, machine
// "Fan", point "P1" with directions "Horizontal" and "Vertical". The
// horizontal direction gets eight spectra a day apart whose overall velocity
// rises from 1 to 8 mm/s through its warning (4.5) and danger (7.1) levels,
// the oldest of them a baseline, and envelope spectra on the same days.

#include "common/desktopopener.h"
#include "common/programsettings.h"
#include "common/rtf.h"
#include "common/settingsstore.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "database/createdatabase.h"
#include "database/currentdatabase.h"
#include "database/measurementwriters.h"
#include "database/upgradeaccess.h"
#include "outcomes.h"
#include "testfolder.h"
#include "trend/ui/frmtrend.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QtEndian>
#include <gtest/gtest.h>

#include <vector>

namespace trendtest {

constexpr double kFirstDate = 46000.25;
constexpr int kMeasurements = 8;

using ::FloatBlob;

struct Fixture
{
    // Row keys, filled in by the inserts in Open(); they are invalid variants until then.
    QVariant plant, machine, point, dirH, dirV;
    // Both lists run in measurement order: index k - 1 belongs to measurement k, so dataIds[4] is
    // the spectrum with velocity 5 and envelopeIds[4] the envelope of the same day.
    std::vector<qint32> dataIds;
    std::vector<qint32> envelopeIds;

    DbConnection &Db() { return *CurrentDatabase.Connection; }

    // Rows go in from parent to child because each insert stores the key its parent has just
    // received. A failed ASSERT only returns from this function, so the caller has to check for a
    // fatal failure before going on.
    void Open()
    {
        const QString path = TestScratchFolder(QStringLiteral("db")) + QStringLiteral("/trend.ov3");
        ASSERT_TRUE(CreateAccessDatabase(path));
        UpgradeAccessSchema(path);
        ASSERT_TRUE(CurrentDatabase.Connection->OpenSqlite(path));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Plant"), {{QStringLiteral("Name"), QStringLiteral("Plant 1")}}, &plant));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Machine"),
                                {{QStringLiteral("PlantID"), plant},
                                 {QStringLiteral("Name"), QStringLiteral("Fan")},
                                 {QStringLiteral("ValueRPM"), 25.0},
                                 {QStringLiteral("MachSpeedRef"), 2}},
                                &machine));
        ASSERT_TRUE(Db().Insert(QStringLiteral("Point"),
                                {{QStringLiteral("MachineID"), machine},
                                 {QStringLiteral("Name"), QStringLiteral("P1")},
                                 {QStringLiteral("PointSpeedRef"), 0},
                                 {QStringLiteral("PointSpeedCoef"), 1.0}},
                                &point));
        // An ASSERT in here leaves only the lambda: the second direction is still attempted after
        // a failed first one, with the failure on record.
        auto direction = [&](const QString &name, QVariant &key) {
            ASSERT_TRUE(Db().Insert(QStringLiteral("Direction"),
                                    {{QStringLiteral("PointID"), point},
                                     {QStringLiteral("Name"), name},
                                     {QStringLiteral("AlarmUnit"), 1},
                                     {QStringLiteral("AlarmAverage"), 0},
                                     {QStringLiteral("OverallW"), 4.5},
                                     {QStringLiteral("OverallD"), 7.1},
                                     {QStringLiteral("OverallWg"), 0.5},
                                     {QStringLiteral("OverallDg"), 1.0}},
                                    &key));
        };
        direction(QStringLiteral("Horizontal"), dirH);
        direction(QStringLiteral("Vertical"), dirV);
    }

    // Against the levels 4.5 and 7.1, k = 5 is the first value above warning, k = 7 (7.0) is still
    // below danger, and only k = 8 exceeds it.
    static float OverallOf(int k) { return float(k); } // k = 1 .. kMeasurements

    void AddRisingTrend()
    {
        for (int k = 1; k <= kMeasurements; ++k) {
            MeasurementRecord r;
            // Runs from 46000.25 for k = 1 to 46007.25 for k = 8.
            r.MeasDate = kFirstDate + (k - 1);
            r.TransDate = r.MeasDate;
            r.UnitCode = 2;
            r.MeasSpeed = 25;
            r.BC = 0.1f * float(k);
            r.NoLines = 100;
            r.BandWidth = 5;
            r.TotalRMSD = 0.01f;
            r.TotalRMSV = OverallOf(k);
            r.TotalRMSA = 0.2f;
            r.TotalPeakD = 0.02f;
            r.TotalPeakV = 1.4f * OverallOf(k);
            r.TotalPeakA = 0.3f;
            // The number of values matches NoLines; change the two together.
            r.SpecData = FloatBlob(std::vector<float>(100, 0.1f));
            ASSERT_TRUE(IsWritten(SaveSpectrumData(Db(), dirH.toInt(), r)));
            // The save call reports only a status, so the new key is read back as the highest
            // DataID of this direction.
            dataIds.push_back(
                Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM Data WHERE DirectionID = ?"), {dirH})->toInt());
            MeasurementRecord e;
            e.MeasDate = r.MeasDate;
            e.TransDate = r.MeasDate;
            e.UnitCode = 5;
            e.MeasSpeed = 25;
            e.NoLines = 100;
            e.BandWidth = 0.5f;
            // In the envelopes the acceleration carries the trend, from 0.05 to 0.4, while the
            // other two totals stay at 1.
            e.TotalRMSA = 0.05f * float(k);
            e.TotalRMSD = 1;
            e.TotalRMSV = 1;
            e.SpecData = FloatBlob(std::vector<float>(100, 0.01f));
            ASSERT_TRUE(IsWritten(SaveEnvelopeData(Db(), dirH.toInt(), e)));
            envelopeIds.push_back(Db().SelectValue(QStringLiteral("SELECT max(DataID) FROM EnvelopeData WHERE "
                                                                  "DirectionID = ?"),
                                                   {dirH})
                                      ->toInt());
        }
        ASSERT_TRUE(Db().Execute(QStringLiteral("UPDATE Data SET BaseLine = 1 WHERE DataID = ?"), {dataIds.front()}));
    }

    // A trend window of `direction`, sized so that its plots are drawn.
    frmTrend *Window(const QVariant &direction, int tipDesen = 0)
    {
        // The window has no parent; tear-down deletes the ones that OpenWindows() lists.
        auto *w = new frmTrend;
        w->resize(900, 600);
        w->setDirectionID(direction.toInt());
        w->setTipDesen(tipDesen);
        // Comes last so that the refresh runs with the size, direction and mode already set.
        w->RefreshTREND();
        return w;
    }
};

// A mouse event at (x, y) twips of `target`; the buttons held are `button`
// except on a release.
inline void SendMouse(QWidget *target, QEvent::Type type, Qt::MouseButton button, double xTwips, double yTwips,
                      Qt::MouseButtons held = Qt::NoButton)
{
    // 15 twips make one pixel, so (1500, 750) lands on pixel (100, 50).
    const QPointF pos(xTwips / 15.0, yTwips / 15.0);
    // Qt's buttons() leaves out the button just released, so a release keeps an empty set. An
    // explicit `held` is passed through unchanged.
    if (held == Qt::NoButton && type != QEvent::MouseButtonRelease)
        held = Qt::MouseButtons(button);
    QMouseEvent e(type, pos, target->mapToGlobal(pos), button, held, Qt::NoModifier);
    // Delivery is synchronous: the handlers have finished when this returns, which is why the
    // event can live on the stack.
    QApplication::sendEvent(target, &e);
}

// The trend-window tests: the fixture's database with the rising trend, and
// every window, hook and switch gone afterwards.
class TrendWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        F.Open();
        if (HasFatalFailure())
            return;
        F.AddRisingTrend();
    }
    void TearDown() override
    {
        // Windows go before the connection is closed, so code run by their destruction still finds
        // the database open. GoogleTest calls TearDown even when SetUp failed fatally.
        for (QWidget *w : OpenWindows())
            delete w;
        SetWarningHook(nullptr);
        ProgramSettings.LiveAlarmChange = false;
        ProgramSettings.dBScale = false;
        CurrentDatabase.IsReadOnly = false;
        CloseCurrentDatabase();
    }

    // GoogleTest constructs a new test object for each test, so the id lists start empty.
    Fixture F;
};

// The desktop's opener: the files it was handed, with what each held then.
struct ReadingOpener : DesktopOpener
{
    // Parallel lists: an unreadable file adds an empty text, which keeps the indexes aligned.
    QStringList opened, texts;
    bool OpenFile(const QString &path) override
    {
        opened << path;
        QFile file(path);
        // Read at once, so the text stays available if the file is later overwritten or removed.
        texts << (file.open(QIODevice::ReadOnly) ? RtfToPlainText(file.readAll()) : QString());
        return true;
    }
};

} // namespace trendtest
