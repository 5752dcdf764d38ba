#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The trend and spectrum view launcher: a tree of plants and machines, the
// list of one machine's directions and non-vibration points, and "Show", which
// opens a numbered set of trend windows, each with its spectrum window beside
// it, stacked down the main window's client area (a new set replaces the
// previous one). Manual-entry trends open through the command
// "ShowManualEntryTrend" (number: PointID) once that window exists.
class frmTrendSpecView : public QDialog
{
    Q_OBJECT
public:
    explicit frmTrendSpecView(QWidget *parent = nullptr);

    QTreeWidget *Tree() const { return m_tree; }
    // List2: the chosen entries (FillDirectionList), keys "D" + DirectionID and
    // "H" + PointID, in the order in which their windows open.
    QTreeWidget *List() const { return m_list; }
    QStringList ListKeys() const;
    // The tree events act on the selected node.
    void tvTreeView_NodeClick();
    // Removes the selected entry.
    void List2_DblClick();
    // A drop of entry s (1-based) on entry t (0: empty space).
    void MoveEntry(int s, int t);
    void cmdShow_Click();
    bool IsBusy() const { return m_busy; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidget *m_tree = nullptr;
    QTreeWidget *m_list = nullptr;
    QPushButton *m_show = nullptr;
    QPushButton *m_cancel = nullptr;
    bool m_loading = false;
    bool m_busy = false;
    QString m_lastNodeKey;
    int m_dragIndex = 0;
};

// Shows the single launcher (modeless, owned by the main window) or gives it the focus.
frmTrendSpecView *ShowTrendSpecView();
