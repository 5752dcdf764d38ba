/*
 * Runs the spreadsheet machine reports from start to finish. Send2ExcelMachines chooses the file
 * and picture size, lends a trend window to WriteMachineReport through TrendWindowPainter, and
 * then opens the workbook or tells the user why there is none. The service supplies hidden windows
 * for that run, and g_running keeps a second run from starting inside the first.
 */
#include "trend/ui/machinespreadsheets.h"
#include "common/messages.h"

#include "common/capabilities.h"
#include "common/desktopopener.h"
#include "common/exportfolder.h"
#include "common/overviewservices.h"
#include "common/types.h"
#include "common/ui/frmP.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmtrend.h"

#include <QApplication>
#include <QDir>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

// Needed because the run processes pending events, through which the user can call the report
// command again. A plain bool is enough as long as the runs stay on the user-interface thread.
bool g_running = false;

// The trend window as the report draws with it.
class TrendWindowPainter : public MachineReportPainter
{
public:
    TrendWindowPainter(frmTrend &trend, MachineReportKind kind) : m_trend(trend), m_kind(kind) {}
    // Gives each spectrum window its own grid setting back. A window closed during the run has
    // turned its QPointer null and is skipped.
    ~TrendWindowPainter() override
    {
        for (const auto &[window, grid] : m_grids) {
            if (window)
                window->setShowGrid(grid);
        }
    }

    void LoadDirection(qint32 directionId) override
    {
        // TrendPicture leaves the window on the plot it drew last, so each direction starts again
        // from plot 1 before it is loaded.
        m_trend.setTypeGrafic(1);
        m_trend.setDirectionID(directionId);
        m_trend.RefreshTREND();
    }
    QString NamePoint() const override { return m_trend.NamePoint(); }
    QString NameDirection() const override { return m_trend.NameDirection(); }
    QImage TrendPicture(int plot, const QSize &pixels) override
    {
        m_trend.setTypeGrafic(quint8(plot));
        return m_trend.PlotImage(plot, pixels);
    }
    // Uses the first open spectrum window marked as quick view. A null image means that there is
    // no spectrum picture for this direction.
    QImage SpectrumPicture(const QSize &pixels, bool gridOff) override
    {
        if (m_kind == MachineReportKind::WholeDatabase && !m_trend.IsQuickView())
            return QImage();
        for (frmSpectru *w : OpenWindowsOf<frmSpectru>()) {
            if (!w->IsQuickView())
                continue;
            if (gridOff) {
                bool known = false;
                for (const auto &entry : m_grids)
                    known = known || entry.first == w;
                // Only the state found first is kept. If the grid was on, the first direction
                // stores true and switches it off; storing again at the second direction would
                // record false and the grid would stay off.
                if (!known)
                    m_grids.append({QPointer<frmSpectru>(w), w->ShowGrid()});
                w->setShowGrid(false);
            }
            return w->ReportPicture(w->TypeGrafic(), pixels);
        }
        return QImage();
    }

private:
    frmTrend &m_trend;
    MachineReportKind m_kind;
    QList<QPair<QPointer<frmSpectru>, bool>> m_grids;
};

class Service : public MachineSpreadsheets
{
public:
    void Send2ExcelSelectedMachine(const QList<qint32> &machines) override
    {
        if (machines.isEmpty())
            return;
        // The report runs to its end inside the call, so the window can be local and is destroyed
        // on return. It is never shown here.
        auto trend = std::make_unique<frmTrend>();
        trend->setIsQuickView(true);
        Send2ExcelMachines(*trend, MachineReportKind::Selected, machines);
    }
    void Send2ExcelWHOLEMachine() override
    {
        // Declared before the trend window and therefore destroyed after it, so the spectrum
        // window is there for the whole run.
        auto spectrum = std::make_unique<frmSpectru>();
        spectrum->setIsQuickView(true);
        auto trend = std::make_unique<frmTrend>();
        trend->setIsQuickView(true);
        // The machine list is empty because the kind already stands for all of them.
        Send2ExcelMachines(*trend, MachineReportKind::WholeDatabase, {});
    }
};

} // namespace

// Without a default printer the result is A4 landscape with no margins. Otherwise the printer's
// paper is used, with A4 in place of an invalid size, and the smallest margins the printer allows,
// which give the pictures the most room.
QPageLayout MachineReportPageLayout()
{
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull())
        return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF());
    // A printer of our own: the program's printer keeps its orientation.
    QPrinter printer(info);
    QPageLayout layout = printer.pageLayout();
    if (!layout.pageSize().isValid())
        layout.setPageSize(QPageSize(QPageSize::A4));
    layout.setOrientation(QPageLayout::Landscape);
    layout.setMargins(layout.minimumMargins());
    return layout;
}

void Send2ExcelMachines(frmTrend &trend, MachineReportKind kind, const QList<qint32> &machines)
{
    // Without an open connection nothing is written and no message appears.
    if (g_running || !CurrentDatabase.Connection || !CurrentDatabase.Connection->IsOpen())
        return;
    g_running = true;
    const QString stem = kind == MachineReportKind::WholeDatabase ? QStringLiteral("Orvanta all trend report ")
                                                                  : QStringLiteral("Orvanta machine report ");
    const QString path = UniqueExportFile(stem + ExportStamp(), QStringLiteral("xlsx"));
    const QSize pictureSize = MachineReportPictureSize(MachineReportPageLayout());
    MachineReportResult result;
    {
        // The inner block ends the painter's life, and so restores the grids, before the running
        // flag is cleared and any message or the workbook opens.
        TrendWindowPainter painter(trend, kind);
        MachineReportHooks hooks;
        hooks.Progress = [](float fraction, const QString &text) {
            DrawDatabaseProgress(fraction, text, RGB(0, 0, 192));
        };
        // Lets the progress strip repaint and key presses arrive. Windows can also be closed here,
        // which is why the painter holds them by QPointer.
        hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
        ShowDatabaseBusy(true);
        result = WriteMachineReport(*CurrentDatabase.Connection, path, kind, machines, pictureSize, painter, hooks);
        ShowDatabaseBusy(false);
    }
    g_running = false;
    if (result.NothingToDo) {
        // Only the whole-database report explains an empty result; one for selected machines ends
        // silently.
        if (kind == MachineReportKind::WholeDatabase)
            ShowWarning(MainOwnerWindow(), GetMessageText(QStringLiteral("The database holds no machine with measuring directions to report."), 14406));
        return;
    }
    if (!result.Outcome.IsWritten()) {
        ShowWarning(MainOwnerWindow(), result.Outcome.Reason);
        return;
    }
    // A failure to open does not remove the workbook, so the message names its path.
    if (!OpenWithDesktop(path))
        ShowWarning(MainOwnerWindow(), GetMessageText(QStringLiteral("No program opened the spreadsheet; it was kept as %1."), 14402)
                               .arg(QDir::toNativeSeparators(path)));
}

void RegisterMachineSpreadsheets()
{
    // The service is registered by address, so the object has to last as long as the program.
    static Service service;
    ProvideService<MachineSpreadsheets>(&service);
    RegisterCommand(QStringLiteral("ShowWholeDatabaseReport"), std::function<void()>([] {
                        // The service is looked up at each call, so the command does nothing if
                        // none is provided.
                        if (MachineSpreadsheets *sheets = TheService<MachineSpreadsheets>())
                            sheets->Send2ExcelWHOLEMachine();
                    }));
}
