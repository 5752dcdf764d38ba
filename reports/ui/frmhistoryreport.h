#pragma once

#include "reports/ui/reportwindowparts.h"

#include <QDialog>

class ArrowCountBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

// The notes history report window: one machine chosen in the hierarchy
// tree; the report is the notes history header (report text 3) and the
// body (report text 4) once per note taken in (every note, the last n notes
// or the notes of the last n months), newest first, in the print preview.
// Header, Body and Details open the text editor. Closing closes the text
// editor, clears DescriptionShown and sets AbortRequested.
class frmHistoryReport : public ReportDesignWindow
{
    Q_OBJECT

public:
    explicit frmHistoryReport(QWidget *owner = nullptr);

    QTreeWidget *tvTreeView = nullptr;
    QFrame *Frame1 = nullptr;
    QLabel *lblMachineName = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Command2 = nullptr; // Details
    QLineEdit *Text1 = nullptr;      // the machine's note
    QRadioButton *Option1[3] = {};
    ArrowCountBox *txtNumber = nullptr;
    ArrowCountBox *txtMonth = nullptr;
    QLabel *Label4 = nullptr; // "No settings..."
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdBody = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The chosen machine (the tree's selected machine node); 0 none.
    qint32 ChosenMachine() const;
    // A node click, expansion or collapse, on the selected node.
    void NodeChosen(QTreeWidgetItem *node);
    void Option1_Click(int index);
    void cmdHeader_Click();
    void cmdBody_Click();
    void Command2_Click();
    void cmdPreview_Click();

private:
    bool m_isLoading = false;
};
