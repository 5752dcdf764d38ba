#include "alarms/ui/alarmwindows.h"

#include "alarms/ui/frmAlarmSetting.h"
#include "alarms/ui/frmBearing.h"
#include "alarms/ui/frmISO.h"
#include "common/capabilities.h"

namespace {

class AlarmWindowServices : public SeverityChart, public BearingGauge
{
public:
    // The spectrum window opens the chart only when it is not shown yet.
    void ShowSeverityChart() override { ShowIsoChart(false); }
    void ShowBearingGauge(const BearingGaugeReading &reading) override { ShowModelessBearingGauge(reading); }
};

} // namespace

void ProvideAlarmWindows()
{
    static AlarmWindowServices services;
    ProvideService<SeverityChart>(&services);
    ProvideService<BearingGauge>(&services);
    ProvideAlarmSettingPanel();
}
