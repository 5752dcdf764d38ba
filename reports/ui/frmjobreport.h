#pragma once

#include "reports/ui/reportwindowparts.h"

#include <QDialog>

class MachineSelectionPanel;
class QPushButton;

// The job report window: an ordered list of machines chosen from the
// hierarchy (MachineSelectionPanel); the report is the job header (report
// text 1), then for each machine the job body (report text 2) filled for
// the machine and its newest note, shown in the print preview. Header and
// Body open the text editor on the two texts. Closing closes the text
// editor, clears DescriptionShown and sets AbortRequested.
class frmJobReport : public ReportDesignWindow
{
    Q_OBJECT

public:
    explicit frmJobReport(QWidget *owner = nullptr);

    MachineSelectionPanel *Selection = nullptr;
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdBody = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdHeader_Click();
    void cmdBody_Click();
    // Assembles the report and shows it in the print preview; the window
    // hides meanwhile and closes afterwards.
    void cmdPrint_Click();

private:
    void UpdateButtons(int count);
};
