#pragma once

#include "alarms/diagnosis/diagnosisrecord.h"

#include <QDialog>
#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTimer;
class QTreeWidget;
class frmDiagDetails;

// The diagnosis window: the plants and machines of the database (or of the
// current route) in a tree; for the machine picked, "Report" diagnoses its
// last measurements and its baseline ones (or, when a direction has no
// baseline, its previous ones), writes the progress into the message box and
// shows the short or full report in the print preview; "Constants" shows the
// alarm constants of the machine. One run at a time; closing the window sets
// AbortRequested.
class frmDiag : public QDialog
{
    Q_OBJECT

public:
    explicit frmDiag(QWidget *parent = nullptr);
    ~frmDiag() override;

    void tvTreeView_NodeClick();
    void cmdInfo_Click();
    void cmdPrint_Click();
    void cmdCancel_Click();
    void Timer1_Timer();

    QTreeWidget *tvTreeView() const { return m_tree; }
    QPlainTextEdit *txtMessage() const { return m_message; }
    QCheckBox *CheckNotepad() const { return m_notepad; }
    QRadioButton *optReportType(int index) const { return m_reportType[index]; }
    QPushButton *cmdInfo() const { return m_info; }
    QPushButton *cmdPrint() const { return m_print; }
    QPushButton *cmdCancel() const { return m_cancel; }
    QLabel *picProg1() const { return m_progress; }
    bool IsRunning() const { return m_running; }

    const DiagnosisResults &LastResults() const { return m_last; }
    const DiagnosisResults &BaselineResults() const { return m_baseline; }
    const DiagnosisResults &PreviousResults() const { return m_previous; }
    bool BaselineAvailable() const { return m_baselineAvailable; }
    bool PreviousAvailable() const { return m_previousAvailable; }

    // Tests answer the modal alarm constants window: called in place of its exec().
    using DetailsHook = std::function<void(frmDiagDetails &)>;
    static void SetDetailsHook(DetailsHook hook);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // The machine of the selected node; 0 when the node is no machine.
    qint32 SelectedMachine() const;
    void AppendMessage(const QString &line);
    void UpdateProgress(float position);
    void SetButtons(bool machine);

    QTreeWidget *m_tree = nullptr;
    QPlainTextEdit *m_message = nullptr;
    QCheckBox *m_notepad = nullptr;
    QRadioButton *m_reportType[2] = {nullptr, nullptr};
    QPushButton *m_info = nullptr;
    QPushButton *m_print = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_progress = nullptr;
    QTimer *m_timer = nullptr;
    bool m_loading = false;
    bool m_running = false;
    float m_position = 0;
    DiagnosisResults m_last, m_baseline, m_previous;
    bool m_baselineAvailable = false;
    bool m_previousAvailable = false;
};

// Opens the diagnosis window (one at a time) owned by the main window.
frmDiag *ShowDiagnosis();

// Registers "ShowDiagnosis", the opener of the command bar's tool "butRDiag".
void RegisterDiagnosisCommands();
