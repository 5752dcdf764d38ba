/*
 * Produces the total value table of a machine's latest measurements and registers the commands of
 * the measurement list window. Both table routes build their rows with LatestRowsOf:
 * frmTrendListDummy keeps them and writes the report's export file, while TotalValueTableOf keeps
 * nothing and returns the table as RTF. The commands work on the active child window and do
 * nothing when it is not a measurement list.
 */
#include "trend/ui/measurementlistwindows.h"

#include "alarms/directionalarm.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/frmPictView.h"
#include "reports/reportdocument.h"
#include "reports/totalvaluereport.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendlist.h"
#include "trend/ui/trendwindows.h"
#include "trend/ui/waterfallwindows.h"

#include <QApplication>

namespace {

// Null without a window opener, without an active child, or when the active child is of another
// type, since qobject_cast then gives null. Each command checks for it.
frmTrendList *ActiveList()
{
    WindowOpener *o = TheWindowOpener();
    return o ? qobject_cast<frmTrendList *>(o->ActiveChildWindow()) : nullptr;
}

MeasurementListOptions FileOptions()
{
    MeasurementListOptions options;
    options.Variant = MeasurementListVariant::TotalValueFile;
    options.Metric = AlarmUnitsMetric();
    return options;
}

// CurrentDatabase.Connection must be set, as it is dereferenced directly. Keys that cannot be read
// count as an empty list, so a failed read looks the same here as a machine without entries.
QList<MeasurementListRow> LatestRowsOf(qint32 machineId, const MeasurementListOptions &options,
                                       MeasurementListPath &path)
{
    DbConnection &db = *CurrentDatabase.Connection;
    const QStringList keys = ReadMeasurementListKeys(db, machineId, CurrentFilter.RRID).value_or(QStringList());
    return BuildLatestValueRows(db, keys, options, machineId, path);
}

class TotalValueTableProvider : public TotalValueTables
{
public:
    QByteArray TotalValueTableRtf(qint32 machineId) override { return TotalValueTableOf(machineId); }
};

} // namespace

// Reuses the first open list whatever machine it shows. A new one has no parent and is not shown;
// both are left to the caller.
frmTrendList *TheMeasurementList(bool create)
{
    const QList<frmTrendList *> open = OpenWindowsOf<frmTrendList>();
    if (!open.isEmpty())
        return open.first();
    return create ? new frmTrendList : nullptr;
}

frmTrendListDummy::frmTrendListDummy(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("frmTrendListDummy"));
    m_options = FileOptions();
}

// Made at the first call and kept until the program ends, so machine and rows last between
// reports.
frmTrendListDummy &frmTrendListDummy::Instance()
{
    static frmTrendListDummy dummy;
    return dummy;
}

// Not a plain setter: it reads the rows and writes the report file at once, and may show a
// warning.
void frmTrendListDummy::setMachineID(qint32 machineId)
{
    m_machineId = machineId;
    RefreshLIST();
}

// With machine 0 nothing is read, and the file is written from the rows already held.
void frmTrendListDummy::RefreshLIST()
{
    if (m_machineId != 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_rows = LatestRowsOf(m_machineId, m_options, m_path);
        QApplication::restoreOverrideCursor();
    }
    ShowReport();
}

void frmTrendListDummy::ShowReport()
{
    const WriteOutcome written = PrintValori();
    if (!written.IsWritten())
        ShowWarning(MainOwnerWindow(), written.Reason);
}

// The export target must be set on the document before PrintValoriFile uses it. Failures are only
// returned; ShowReport is what tells the user.
WriteOutcome frmTrendListDummy::PrintValori()
{
    ReportDocument control;
    control.SetExportFile(TotalValueReportFile(), ReportExportFormat::TableFile);
    return PrintValoriFile(control, TotalValueRowsOf(m_rows));
}

// Machine 0 skips the database and gives a table built from no rows. The path is required by
// LatestRowsOf but not used further.
QByteArray TotalValueTableOf(qint32 machineId)
{
    MeasurementListPath path;
    const QList<MeasurementListRow> rows = machineId != 0 ? LatestRowsOf(machineId, FileOptions(), path)
                                                          : QList<MeasurementListRow>();
    return TotalValueTableRtf(TotalValueRowsOf(rows));
}

void RegisterMeasurementListCommands()
{
    // Registered by address, hence static.
    static TotalValueTableProvider tables;
    ProvideService<TotalValueTables>(&tables);
    RegisterCommand(QStringLiteral("ToggleMeasurementListGrid"), std::function<void()>([] {
                        if (frmTrendList *list = ActiveList())
                            list->setShowGrid(!list->ShowGrid());
                    }));
    RegisterCommand(QStringLiteral("ShowTrendOfMeasurementList"), std::function<void()>([] {
                        frmTrendList *list = ActiveList();
                        if (list == nullptr)
                            return;
                        const int kind = list->TypeGrafic();
                        // Kinds 1 to 3 open the trend window and switch it to the same plot, so a
                        // list of kind 2 leads to plot 2. Kind 4 goes to the manual-entry service
                        // with the list's date, if that service is provided. Other kinds do
                        // nothing.
                        if (kind >= 1 && kind <= 3) {
                            // The plot is set only when a window was actually returned.
                            if (frmTrend *w = OpenTrendWindow(list->TrendID()))
                                w->setTypeGrafic(quint8(kind));
                        } else if (kind == 4) {
                            if (ManualEntryTrends *trends = TheService<ManualEntryTrends>())
                                trends->ShowManualEntryTrend(list->TrendID(), list->ListDate());
                        }
                    }));
    RegisterCommand(QStringLiteral("ShowMeasurementListMachinePicture"), std::function<void()>([] {
                        if (frmTrendList *list = ActiveList())
                            ShowMachinePicture(list->MachineID());
                    }));
}
