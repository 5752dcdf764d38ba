// The manual-entry trend window for the screenshot tool: a temperature point
// of the first machine of the demonstration plant (found or added), with a
// dozen values across its alarm bands, shown through the trend service; optionally its
// trend report written as PDF.
#include "common/capabilities.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/manualentry.h"
#include "database/manualvalues.h"
#include "database/measurementcommon.h"
#include "reports/reportdocument.h"
#include "routes/manual/ui/frmMETrend.h"
#include "tools/uishot/manualshots.h"
#include "trend/ui/trendwindows.h"
#include "tools/uishot/startupnotices.h"

#include <QApplication>
#include <QDateTime>
#include <QMdiSubWindow>

#include <functional>

bool GrabManualTrend(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    if (paths.isEmpty())
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    const std::optional<ManualDemoPoint> demo = FindOrAddManualDemoPoint(db, QStringLiteral("Bearing temperature"), 2);
    if (!demo)
        return false;
    const qint32 point = demo->PointID;
    // Limits on both sides and a dozen values across the bands, written once.
    qint32 count = 0;
    ManualValueReading reading;
    ReadManualValues(db, point, count, reading);
    if (count < 12) {
        ManualPointSettingsWrite settings;
        settings.UnitStr = QStringLiteral("\u00B0C");
        settings.RangeHI = 120;
        settings.RangeLO = 0;
        settings.AHiD = 95;
        settings.AHiW = 80;
        settings.ALoW = 30;
        settings.ALoD = 20;
        settings.Z1 = 0.95f;
        if (!SaveManualPointSettings(db, point, settings).IsWritten())
            return false;
        const double now = DateTimeToSerial(QDateTime::currentDateTime());
        const float values[] = {48, 52, 55, 61, 58, 66, 74, 83, 79, 88, 97, 71}; // oldest first
        for (int i = 0; i < int(std::size(values)); ++i) {
            const double date = now - 7 * (int(std::size(values)) - i) + 0.25 * (i % 3);
            SaveManualValue(db, point, values[i], date, date);
        }
    }

    // The start-up notice and tip would cover the window.
    CloseStartupNotices();
    ManualEntryTrends *trends = TheService<ManualEntryTrends>();
    auto *trend = qobject_cast<frmMETrend *>(trends != nullptr ? trends->ShowManualEntryTrend(point) : nullptr);
    if (trend == nullptr)
        return false;
    const QSize area = MainClientSize();
    if (auto *frame = qobject_cast<QMdiSubWindow *>(trend->parentWidget()))
        frame->setGeometry(0, 0, area.width() * 2 / 3, area.height() / 2);
    trend->RefreshDraw();
    trend->PutCursor(3);
    trend->activateWindow();
    bool ok = grab(paths.at(0));
    if (paths.size() > 1) {
        ReportPrinting *printing = TheService<ReportPrinting>();
        ok = printing != nullptr && trend->PrintValori() &&
             printing->PreviewDocument().WritePdf(paths.at(1)).IsWritten() && ok;
    }
    return ok;
}
