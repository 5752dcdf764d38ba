// The waterfall pictures of orv_uishot: the waterfall window of spectra, the
// envelope waterfall window and the waterfall pane of a trend window, each on
// the demonstration plant's defect direction (the cooling-water pump's drive
// end, horizontal), whose bearing peak grows from spectrum to spectrum.

#include "app/application.h"
#include "database/hierarchylookup.h"
#include "app/ui/frmmain.h"
#include "database/currentdatabase.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmwaterfall.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallplot.h"
#include "trend/ui/waterfallwindows.h"
#include "tools/uishot/waterfallshots.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMouseEvent>

#include <functional>

namespace {

void Place(QWidget *w, const QRect &rect)
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
        frame->setGeometry(rect);
    else
        w->setGeometry(rect);
}

// The cursor as a left-button drag leaves it, at frequency f of the selected trace.
void CursorAt(WaterfallPlot *plot, double f)
{
    const WaterfallLayout &l = plot->Layout;
    if (!(l.FreqPerTwip > 0))
        return;
    const double x = l.MarginLeft + f / l.FreqPerTwip + (plot->View.SelectedTrace - 1) * plot->View.OffsetX / 10;
    plot->MouseMOVEWaterFall(1, 0, x, l.H * 0.45);
}

} // namespace

bool GrabWaterfalls(const QStringList &paths, const std::function<bool(const QString &)> &grab)
{
    const auto direction = FindDirectionByNames(*CurrentDatabase.Connection, QStringLiteral("Cooling Water Pump"),
                                                QStringLiteral("Pump DE"), QStringLiteral("H"));
    if (!direction || paths.size() < 3)
        return false;
    const qint32 id = *direction;
    const QRect area(0, 0, MainWindow()->centralWidget()->width(), MainWindow()->centralWidget()->height());
    bool ok = true;

    const QRect place(0, 0, area.width() * 3 / 4, area.height() * 3 / 4);
    auto shoot = [&](QWidget *window, WaterfallPlot *plot, const QString &path) {
        Place(window, place);
        CursorAt(plot, 100);
        window->activateWindow();
        ok = grab(path) && ok;
        window->close();
    };
    frmWaterfall *spectra = OpenWaterfallWindow(id);
    Place(spectra, place);
    spectra->ZoomInWaterfall(true);
    shoot(spectra, spectra->Plot(), paths.at(0));
    frmWaterfallENV *envelope = OpenEnvelopeWaterfallWindow(id);
    shoot(envelope, envelope->Plot(), paths.at(1));
    frmTrend *trend = OpenTrendWindow(id);
    Place(trend, place);
    trend->ToolbarButton(10)->trigger();
    trend->ZoomInWaterfall(true);
    shoot(trend, trend->WaterfallPicture(), paths.at(2));
    return ok;
}
