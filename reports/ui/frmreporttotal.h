#pragma once

#include "reports/measurementlist.h"
#include "reports/severaltotalreport.h"

#include "reports/ui/reportwindowparts.h"

#include <QDialog>

class MachineSelectionPanel;
class QCheckBox;
class QPushButton;

// The total value report window: machines chosen from the hierarchy
// (MachineSelectionPanel) into an ordered list, the options "Include user
// notes" and "Include machine picture", the report header (report text 1)
// and Preview, which builds the report (PrintValori) and shows it; the
// window stays open with its choice. Closing closes the text editor, clears
// DescriptionShown and sets AbortRequested.
class frmReportTotal : public ReportDesignWindow
{
    Q_OBJECT

public:
    explicit frmReportTotal(QWidget *owner = nullptr);

    MachineSelectionPanel *Selection = nullptr;
    QCheckBox *Check1 = nullptr; // Include user notes
    QCheckBox *Check2 = nullptr; // Include machine picture
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The report into the print preview's document (started and ended here).
    void PrintValori();
    // The latest values of machine `machineId` (the several-machine list:
    // every kind, cell 10 the MachineID), with the plant and machine names.
    void RefreshLIST(qint32 machineId);
    const QList<MeasurementListRow> &Rows() const { return m_rows; }
    const MeasurementListPath &ListPath() const { return m_path; }

    // The newest spectrum date of a direction (0 none) and the machine's
    // short description as stored (empty without a machine row); std::nullopt
    // when it cannot be read or is null.
    static std::optional<double> GetMeasDate(qint32 directionId);
    static std::optional<QString> GetMachineDesc(qint32 machineId);

    // The section of one machine as PrintValori prints it.
    TotalReportSection SectionOf(qint32 machineId);

    void cmdHeader_Click();
    void cmdPrint_Click();

private:
    void UpdateButtons(int count);

    bool m_metric = true;
    QList<MeasurementListRow> m_rows;
    MeasurementListPath m_path;
    QStringList m_problems;
};
