#pragma once

#include <QDialog>
#include <QtGlobal>

class QLabel;
class QPushButton;
class QTreeWidget;

// The machine picker of the balancing list: the plants and machines of the
// open database (as the main window's tree shows them, under its route or
// filter), a plant's machines added once it is chosen. "Send" hides the
// picker and keeps it with its choice for the next report; "Cancel", Esc
// and the close box clear the choice.
class frmBRISEL_DBTree : public QDialog
{
    Q_OBJECT
public:
    explicit frmBRISEL_DBTree(QWidget *parent = nullptr);

    // Fills the tree with the root and the plants; MachineID 0.
    void Load();
    // What a click, expansion, collapse or key release does: it acts on the
    // tree's selected node (a machine is chosen, a plant gets its machines).
    void NodeChosen();

    // The chosen machine; 0 for none.
    qint32 MachineID = 0;

    QLabel *Label1 = nullptr;
    QTreeWidget *tvTreeView = nullptr;
    QPushButton *Command1 = nullptr; // "Send"
    QPushButton *Command2 = nullptr; // "Cancel"

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
