#pragma once

#include <QDialog>

#include <functional>

class ArrowCountBox;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTreeWidget;

// The transfer report window: the transfer batches of the current database,
// newest first; the alarm filter and the number of ordered lines of the
// spectrum tables; Preview of the selected batch and Erase from the list.
// Closing it sets AbortRequested, so a report still running stops after its
// current row and shows what it printed.
class frmTransferReport : public QDialog
{
    Q_OBJECT

public:
    explicit frmTransferReport(QWidget *owner = nullptr);

    QTreeWidget *ListView1 = nullptr;
    QRadioButton *optA[3] = {};
    ArrowCountBox *Text1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdCancel = nullptr;
    QRadioButton *Option1[2] = {}; // RPM, Hz
    QMenu *mnuD1 = nullptr;
    QAction *mnuPrint = nullptr;
    QAction *mnuDelete = nullptr;

    // 0, 1 or 2 by the chosen optA.
    quint8 AlarmFilter() const;
    // The transfer date of the selected batch; 0 when none is selected.
    double SelectedTransferDate() const;

    void cmdPrint_Click();
    // Asks, then takes the selected batch off the list (its measurements stay).
    void mnuDelete_Click();
    // Stores the frequency unit of the option (0 RPM, 1 Hz) for the next start.
    void Option1_Click(int index);
    // Fills the list again and selects the row at `row` (else the first).
    void RefillList(int row = 0);

    // The Yes/No question of Erase; tests answer it.
    std::function<bool(const QString &text, const QString &title)> AskYesNo;

protected:
    void done(int result) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void UpdateButtons();
};

// Builds the transfer report of batch `transDate` in the print preview and
// shows it (nothing for an empty batch); what was left out is named in one
// warning. `withProgress` draws the progress in the status bar's strip.
void ShowTransferReport(quint8 filter, double transDate, qint32 lines, bool withProgress);
