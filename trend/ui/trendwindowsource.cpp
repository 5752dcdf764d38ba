/*
 * Passes each question of a report or export on to the window it was built with and keeps nothing
 * of its own, so an answer follows the window's state at the moment of the call.
 */
#include "trend/ui/trendwindowsource.h"

#include "trend/ui/frmtrend.h"

QString TrendWindowSource::NamePlant() const { return m_w.NamePlant(); }
QString TrendWindowSource::NameMachine() const { return m_w.NameMachine(); }
QString TrendWindowSource::NamePoint() const { return m_w.NamePoint(); }
QString TrendWindowSource::NameDirection() const { return m_w.NameDirection(); }
qint32 TrendWindowSource::MachineID() const { return m_w.MachineID(); }

// A kind other than 2 or 3 falls to the overall points, so a caller has to go by Count, which
// gives 0 for a kind outside 1 to 3.
const std::vector<TrendPoint> &TrendWindowSource::Series(int kind) const
{
    const TrendWindowState &s = m_w.State();
    return kind == 2 ? s.BCPoints : kind == 3 ? s.EnvelopePoints : s.OverallPoints;
}

// The has-data flag decides first: a count still standing in the state beside a cleared flag reads
// as 0.
qint32 TrendWindowSource::Count(int kind) const
{
    const TrendWindowState &s = m_w.State();
    switch (kind) {
    case 1:
        return s.OverallHasData ? s.OverallCount : 0;
    case 2:
        return s.BCHasData ? s.BCCount : 0;
    case 3:
        return s.EnvelopeHasData ? s.EnvelopeCount : 0;
    default:
        return 0;
    }
}

float TrendWindowSource::MaxRMS() const { return m_w.State().OverallMax; }
QString TrendWindowSource::UnitTextRMS() const { return m_w.State().OverallUnitText; }
QString TrendWindowSource::DetectionTextRMS() const { return m_w.State().OverallDetectionText; }
bool TrendWindowSource::WaterfallShown() const { return m_w.WaterfallShown(); }
QSize TrendWindowSource::InnerSize() const { return m_w.contentsRect().size(); }
QImage TrendWindowSource::PlotPicture(int kind, const QSize &pixels) { return m_w.PlotImage(kind, pixels); }
QImage TrendWindowSource::WaterfallPicture(const QSize &pixels) { return m_w.WaterfallImage(pixels); }
