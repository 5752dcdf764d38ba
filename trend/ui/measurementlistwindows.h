#pragma once

#include "common/writeoutcome.h"
#include "reports/measurementlist.h"

#include <QByteArray>
#include <QList>
#include <QObject>

class frmTrendList;

// The measurement list window's single instance and the producer of the
// total value table without a window (the job report and the [NTOT]
// placeholder), and the list commands of the main window.

// The one measurement list window; with `create` a new one when none is open
// (not yet shown: the list view places and shows it). Null when none.
frmTrendList *TheMeasurementList(bool create);

// The machine's total value table as a file: setting MachineID lists the
// machine's latest values (every kind, no icons) and writes them as
// "ReportTOTAL.rtf" (export format 4) in the program folder. MachineID 0
// lists nothing and writes the rows it holds once more.
class frmTrendListDummy : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 MachineID READ MachineID WRITE setMachineID)

public:
    explicit frmTrendListDummy(QObject *parent = nullptr);

    static frmTrendListDummy &Instance();

    qint32 MachineID() const { return m_machineId; }
    void setMachineID(qint32 machineId);
    // Lists MachineID (nothing for 0), then ShowReport.
    void RefreshLIST();
    // PrintValori; a file that could not be written is named to the user.
    void ShowReport();
    // Writes the rows held as "ReportTOTAL.rtf"; the outcome of the write.
    WriteOutcome PrintValori();

    const QList<MeasurementListRow> &Rows() const { return m_rows; }
    const MeasurementListPath &ListPath() const { return m_path; }
    bool MetricUnits() const { return m_options.Metric; }

private:
    qint32 m_machineId = 0;
    MeasurementListOptions m_options;
    MeasurementListPath m_path;
    QList<MeasurementListRow> m_rows;
};

// The total value table of a machine as RTF, built in memory (the header row
// only when it has no values): what [NTOT] inserts.
QByteArray TotalValueTableOf(qint32 machineId);

// Registers the list commands with the command dispatch (common/windowopener.h)
// and provides the [NTOT] table (TotalValueTables):
//   "ToggleMeasurementListGrid", "ShowTrendOfMeasurementList",
//   "ShowMeasurementListMachinePicture"
// each on the active measurement list window (its spectrum and waterfall are
// the main window's, app/plotopeners.h). Called by RegisterTrendCommands.
void RegisterMeasurementListCommands();
