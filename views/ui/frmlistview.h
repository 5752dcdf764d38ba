#pragma once

#include "common/capabilities.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;
class frmTrendList;

// The list view: a tree of plants and machines and, once a machine is chosen,
// the list of its measurement days beside it ("Latest measurements", then
// each note day on which the machine has measurements, newest first, at most
// INI "Trends"/"Buffer" of them). It drives the program's one measurement list
// window (the machine's latest values, or all of one day) and the notepad
// (the machine and the chosen day). One list view at a time (OpenListView).
//
// It provides LatestMeasurementsMark while it is open: the measurement list's
// row switches bring its latest values back and select the first day row.
class frmListView : public QWidget, public LatestMeasurementsMark, public PlotMachineSource
{
    Q_OBJECT

public:
    explicit frmListView(QWidget *parent = nullptr);
    ~frmListView() override;

    // The open list view; null when none.
    static frmListView *Open();

    // Builds the window, the measurement list window, their places, the tree
    // and the notepad, and shows them.
    void Load();

    // Points the notepad, description editor and picture window at MachineID.
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return m_machineId; }
    // The first-time arrangement, also the re-arrangement (tool
    // "butWArrListView"): the list view top left, W / 2.2 wide and half high,
    // the measurement list beside it at full height, the notepad below it.
    void ListWindowArrangeFirstTime();
    // Refills the day list for MachineID; true.
    bool RefreshDateLIST();
    // The machine has a spectrum or a manual value on the day that starts at
    // `day` (false also when the database cannot answer).
    bool HasSpectra(qint32 machineId, double day);

    // The node-click handling on the tree's selected node.
    void HandleNodeClick();
    // A day row chosen (mouse button or key released on the day list).
    void DayChosen();

    // LatestMeasurementsMark: selects the first day row.
    void MarkLatestMeasurements() override;

    // ---- what tests read
    QTreeWidget *tvTreeView() const { return m_tree; }
    QTreeWidget *lvList() const { return m_days; }
    frmTrendList *MeasurementList() const;
    qint32 MachineID() const { return m_machineId; }
    bool ListShown() const { return m_listShown; }
    qint32 DateListLimit() const { return m_dateListLimit; }
    QString LastNodeKey() const { return m_lastNodeKey; }
    bool IsLoading() const { return m_isLoading; }
    // The key and hidden date text of day row `row` (0-based).
    QString DayKey(int row) const;
    QString DayStamp(int row) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadTree();
    void LayoutChildren();
    // A day row outside the list, with the day list's picture.
    static QTreeWidgetItem *DayRow(const QString &key, const QString &text, const QString &stamp,
                                   const QIcon &picture);
    void SetBaselineButtonVisible(bool visible);

    QTreeWidget *m_tree = nullptr;
    QTreeWidget *m_days = nullptr;
    QPointer<QWidget> m_listWindow; // the frmTrendList

    bool m_isLoading = true;
    bool m_unloaded = false;
    QString m_lastNodeKey;
    qint32 m_machineId = 0;
    bool m_listShown = false;
    qint32 m_dateListLimit = 24;
};

// Shows the list view: brings the open one forward, or makes and loads one.
frmListView *OpenListView();
