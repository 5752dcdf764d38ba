#include "trend/ui/trendvaluereport.h"

#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/ui/warning.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "reports/reportdocument.h"
#include "reports/trendreport.h"
#include "trend/ui/frmtrend.h"

#include <QApplication>
#include <QWidget>

namespace {

// The trend window as the report reads it.
class WindowSource : public TrendReportSource
{
public:
    explicit WindowSource(frmTrend &w) : m_w(w) {}
    QString NamePlant() const override { return m_w.NamePlant(); }
    QString NameMachine() const override { return m_w.NameMachine(); }
    QString NamePoint() const override { return m_w.NamePoint(); }
    QString NameDirection() const override { return m_w.NameDirection(); }
    qint32 MachineID() const override { return m_w.MachineID(); }
    const std::vector<TrendPoint> &Series(int kind) const override
    {
        const TrendWindowState &s = m_w.State();
        return kind == 2 ? s.BCPoints : kind == 3 ? s.EnvelopePoints : s.OverallPoints;
    }
    qint32 Count(int kind) const override
    {
        // A series the last load found no values for counts as empty.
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
    float MaxRMS() const override { return m_w.State().OverallMax; }
    QString UnitTextRMS() const override { return m_w.State().OverallUnitText; }
    QString DetectionTextRMS() const override { return m_w.State().OverallDetectionText; }
    bool WaterfallShown() const override { return m_w.WaterfallShown(); }
    QSize InnerSize() const override { return m_w.contentsRect().size(); }
    QImage PlotPicture(int kind, const QSize &pixels) override { return m_w.PlotImage(kind, pixels); }
    QImage WaterfallPicture(const QSize &pixels) override { return m_w.WaterfallImage(pixels); }

private:
    frmTrend &m_w;
};

QWidget *Owner()
{
    WindowOpener *opener = TheWindowOpener();
    return opener ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

} // namespace

void ShowTrendValueReport(frmTrend &window)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || !CurrentDatabase.Connection)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowSource source(window);
    const WriteOutcome written = PrintValoriRmsBC(printing->PreviewDocument(), source, *CurrentDatabase.Connection);
    QApplication::restoreOverrideCursor();
    if (!written.IsWritten())
        ShowWarning(Owner(), written.Reason);
    printing->ShowPreview();
}

void SendTrendValueReportToWord(frmTrend &window)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr || !CurrentDatabase.Connection)
        return;
    const QString path = ProgramFile(QStringLiteral("Report1.rtf"));
    ReportDocument &control = printing->PreviewDocument();
    control.SetExportFile(path, ReportExportFormat::WordProcessor);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    WindowSource source(window);
    const WriteOutcome written = PrintValoriRmsBC(control, source, *CurrentDatabase.Connection);
    QApplication::restoreOverrideCursor();
    if (!written.IsWritten()) {
        ShowWarning(Owner(), written.Reason);
        return;
    }
    QString reason;
    if (!printing->SendRtfFileToWordProcessor(path, &reason))
        ShowWarning(Owner(), reason);
}
