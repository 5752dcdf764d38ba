#pragma once

#include "reports/ui/reportwindowparts.h"

#include <QDialog>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The machine description report window: one machine chosen in the
// hierarchy tree; the report is the description header (report text 5)
// filled for the machine, then the machine's description, in the print
// preview. Header opens the text editor on the header. Escape does not
// close this window; closing closes the text editor, clears
// DescriptionShown and sets AbortRequested.
class frmMachineReport : public ReportDesignWindow
{
    Q_OBJECT

public:
    explicit frmMachineReport(QWidget *owner = nullptr);

    QTreeWidget *tvTreeView = nullptr;
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;

    qint32 ChosenMachine() const;
    void NodeChosen(QTreeWidgetItem *node);
    void cmdHeader_Click();
    void cmdPrint_Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_isLoading = false;
};
