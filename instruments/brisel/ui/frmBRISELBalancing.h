#pragma once

#include "instruments/brisel/briselbalancing.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class CommonDialogRunner;
class QToolButton;
class QTextEdit;
class QTreeWidget;
class frmBRISEL_DBTree;

// The balancing reports read from the Brisel meter: the list on the left
// (newest read first by kind: three-point, then single-plane, each in slot
// order), the chosen report on the right, and the commands that store it in
// a machine's note of the balancing day, send it to the word processor or
// print it. Items keep the report (RTF) and the balancing time (date serial).
class frmBRISELBalancing : public QDialog
{
    Q_OBJECT
public:
    static constexpr int ReportRole = Qt::UserRole;      // the report, RTF bytes
    static constexpr int DateRole = Qt::UserRole + 1;    // the balancing time, date serial

    explicit frmBRISELBalancing(QWidget *parent = nullptr);

    // Empties the list and sets its two columns ("Date & Time", "File ID").
    void ResetList();
    // Adds the report as the list's last item; the first one is shown at once.
    void AddReport(const BriselBalancingReport &report);
    // Shows the selected item's report; the output buttons are enabled while
    // the list holds a report.
    void UpdateAll();

    // "Send to database": the picker, then the report appended to the chosen
    // machine's note of the balancing day. Nothing without a machine.
    void SendToDatabase();
    // "Send to MSWord": the report through the word-processor export.
    void SendToWord();
    // "Print out": the print dialog, then the report (or its selected part).
    void PrintReport();

    QTreeWidget *lvListView = nullptr;
    QTextEdit *RichTextBox1 = nullptr;
    QToolButton *cmdSendDB = nullptr;
    QToolButton *cmdSendWord = nullptr;
    QToolButton *CmdPrint = nullptr;
    QToolButton *cmdExit = nullptr;

    // The picker while it is kept (after "Send"); null once closed otherwise.
    QPointer<frmBRISEL_DBTree> Picker;
    // Shows the picker modally and answers its result; tests replace it.
    std::function<int(frmBRISEL_DBTree &)> RunPicker;
    // The print dialog; null: the system's.
    CommonDialogRunner *Dialogs = nullptr;
    // Tells the user what went wrong; tests replace it.
    std::function<void(const QString &)> ShowError;

private:
    void ClosePicker();
};
