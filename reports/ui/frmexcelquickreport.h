#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class MachineSelectionPanel;
class QPushButton;

// The machines chosen for the spreadsheet machine report, in the user's
// order: filled by Create of frmExcelQuickReport, erased by the quick view
// after the export.
inline QList<qint32> QuickReportMachines;

// The machine choice of the spreadsheet machine report (MachineSelectionPanel):
// Create fills QuickReportMachines and closes; Cancel (or Escape) closes and
// leaves it as it was. The dialog centres itself over the window given to
// CentreOver (the quick view). Closing sets AbortRequested.
class frmExcelQuickReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmExcelQuickReport(QWidget *owner = nullptr);

    MachineSelectionPanel *Selection = nullptr;
    QPushButton *cmdPrint = nullptr; // Create
    QPushButton *cmdCancel = nullptr;

    void CentreOver(QWidget *window);
    void cmdPrint_Click();

protected:
    void done(int result) override;
};

// Where a dialog of `size` stands centred over the frame `over`.
QPoint CentredOver(const QRect &over, const QSize &size);
