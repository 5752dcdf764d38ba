// The alarm windows for the screenshot tool: the alarm settings of the
// demonstration pump's drive-end bearing, the ISO 10816 chart in metric and in
// imperial units, the bearing-condition gauge and a row of alarm lamps.
#include "tools/uishot/alarmshots.h"
#include "database/hierarchylookup.h"

#include "alarms/ui/ctrlAlarmnou.h"
#include "app/entry.h"
#include "alarms/ui/frmAlarmSetting.h"
#include "alarms/ui/frmBearing.h"
#include "alarms/ui/frmISO.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

namespace {

// Spins an event loop for 800 ms so that the windows just shown are laid out and painted, then
// grabs the whole primary screen (window id 0), so whatever lies over the wanted window is in the
// picture too. False when the file cannot be written.
bool Save(const QString &path)
{
    QEventLoop loop;
    QTimer::singleShot(800, &loop, &QEventLoop::quit);
    loop.exec();
    return QGuiApplication::primaryScreen()->grabWindow(0).save(path);
}

} // namespace

namespace {

bool GrabAlarmWindows(QWidget *main, const QStringList &paths)
{
    // The fixed indexes 0 to 4 below need five paths; with fewer, nothing is opened.
    if (paths.size() < 5)
        return false;
    const auto direction = FindDirectionByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                QStringLiteral("Pump DE"), QStringLiteral("H"));
    if (!direction)
        return false;
    bool ok = true;
    {
        auto *dialog = new frmAlarmSetting(nullptr, main);
        dialog->ShowSettingsOf(*direction);
        dialog->show();
        dialog->move(120, 120);
        // Save stands left of the && so that it runs even after an earlier picture failed; one
        // failure makes the result false but skips no later picture.
        ok = Save(paths.at(0)) && ok;
        dialog->close();
    }
    for (int i = 0; i < 2; ++i) {
        // The unit is set before the chart opens: pass 0 saves the metric chart to path 1, pass 1
        // the imperial one to path 2.
        UserSettings::Instance().Set(UserKey::DisplayUnits, i == 0 ? UnitSystem::Metric : UnitSystem::Imperial);
        frmISO *chart = ShowIsoChart(true);
        chart->move(200, 150);
        ok = Save(paths.at(1 + i)) && ok;
        chart->close();
    }
    // Leaves the setting metric, whatever it was before the pictures.
    UserSettings::Instance().Set(UserKey::DisplayUnits, UnitSystem::Metric);
    {
        BearingGaugeReading reading;
        // The current value 0.8 lies below both limits, 1.2 and 2.5.
        reading.War = 1.2;
        reading.Dang = 2.5;
        reading.CurValue = 0.8;
        reading.SpeedRef = 1480;
        frmBearing *gauge = ShowModelessBearingGauge(reading);
        gauge->setGeometry(150, 100, 720, 480);
        ok = Save(paths.at(3)) && ok;
        gauge->close();
    }
    {
        // Qt::Window makes the panel a window of its own although it has a parent. It lives on the
        // stack and owns the lamps, so the picture has to be taken before this block ends.
        QWidget panel(main, Qt::Window);
        panel.setWindowTitle(QStringLiteral("Alarm lamps"));
        QPalette background = panel.palette();
        background.setColor(QPalette::Window, QColor(184, 200, 216));
        panel.setPalette(background);
        panel.setAutoFillBackground(true);
        panel.setGeometry(150, 150, 1000, 300);
        const char *captions[] = {"Plant", "Pump", "Pump DE H", "Oil temperature", "Fan"};
        int left = 10;
        for (int i = 0; i < 5; ++i) {
            auto *lamp = new ctrlAlarmnou(&panel);
            lamp->setHierarchy(i < 4 ? i + 1 : 2);
            lamp->setAlarmCaption(QString::fromLatin1(captions[i]));
            lamp->setSizeType(i == 4 ? 3 : 2);
            lamp->Deseneaza();
            lamp->move(left, 20);
            // Read after the size type is set and the lamp drawn, so the next lamp starts 10
            // pixels past this one's right edge.
            left += lamp->width() + 10;
            // The five lamps get the codes 0, 1, 2, 3 and 0 again.
            lamp->setAlarmCode(i % 4);
        }
        panel.show();
        ok = Save(paths.at(4)) && ok;
    }
    return ok;
}

} // namespace

int RunAlarmShots(QWidget *main, const QStringList &paths)
{
    const bool ok = GrabAlarmWindows(main, paths);
    EndProgram();
    return ok ? 0 : 1;
}
