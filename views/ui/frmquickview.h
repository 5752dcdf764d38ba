#pragma once

#include "common/capabilities.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QTreeWidget;
class QTreeWidgetItem;
class frmSpectru;
class frmTrend;

// The quick view: a tree of the hierarchy (filled level by level as its
// nodes are clicked) that drives a trend window and a spectrum window of its
// own, the manual-entry trend and band-trend panes (through the services of
// common/overviewservices.h and common/bandtrendpane.h while they are
// provided) and the notepad, laid out beside it in the main window. One
// quick view at a time (OpenQuickView).
//
// A node click (also an expansion or collapse, and the release of a key held
// in the tree) retargets the panes by the kind of the selected node: a
// direction shows its trend with the spectrum under the trend cursor, a
// manual-entry, temperature or speed point its value trend, a narrow band its
// band trend; the root, a plant, a machine or a vibration point empty the
// plots. The notepad, description editor and picture window follow the
// node's machine.
class frmQuickView : public QWidget, public ChildWindowOfKind, public PlotMachineSource
{
    Q_OBJECT

public:
    explicit frmQuickView(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::QuickView; }
    ~frmQuickView() override;

    // The open quick view; null when none.
    static frmQuickView *Open();

    // Builds the window, its panes, their places, the tree and the notepad,
    // and shows them (QuickViewOpen is true from here to the unload).
    void Load();

    // Points the notepad, description editor and picture window at
    // NotepadMachineID, without a date.
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return m_notepadMachineId; }
    // The first-time arrangement: quick view top left, trend top right,
    // spectrum bottom right, notepad below the quick view; "frmNotePad" := "1".
    void QuickWindowArrangeFirstTime();
    // The re-arrangement of the group (tool "butWArrQuickView").
    void QuickWindowArrange();
    // The quick spreadsheet report of the machines the user picks (tool
    // "butExcelReport"); nothing while its services are not provided.
    void ShowExcelReport();

    // The node-click handling on the tree's selected node.
    void HandleNodeClick();

    // ---- what tests and the main window read
    QTreeWidget *tvTreeView() const { return m_tree; }
    frmTrend *TrendWindow() const;
    frmSpectru *SpectrumWindow() const;
    QWidget *ManualEntryWindow() const { return m_manual; }
    QWidget *BandTrendWindow() const { return m_band; }
    bool IsLoading() const { return m_isLoading; }
    bool IsKeyDown() const { return m_isKeyDown; }
    QString LastNodeKey() const { return m_lastNodeKey; }
    qint32 NotepadMachineID() const { return m_notepadMachineId; }
    double CarriedDate() const { return m_carriedDate; }
    qint32 CarriedDateMachineID() const { return m_carriedDateMachineId; }
    bool PlotKindPending() const { return m_plotKindPending; }

    // The Yes/No question of Ctrl+A (tests answer it; true: Yes).
    using QuestionHook = std::function<bool(const QString &question)>;
    static void SetQuestionHook(QuestionHook hook);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void LoadTree();
    void ShowPane(QWidget *pane);
    void EmptyPlots();
    void ApplyMachineChangeRule(qint32 machineId);
    void ShowDirection(QTreeWidgetItem *node, qint32 directionId);
    void ShowManualPoint(QTreeWidgetItem *node, qint32 pointId);
    void ShowBand(QTreeWidgetItem *node, qint32 bandId);
    void SendAllToSpreadsheet();
    void PlacePanesOnTrend();
    void PlaceNotepadAsFirstTime();

    QTreeWidget *m_tree = nullptr;
    QPointer<QWidget> m_trendWindow;    // a frmTrend
    QPointer<QWidget> m_spectrumWindow; // a frmSpectru
    QPointer<QWidget> m_manual;
    QPointer<QWidget> m_band;

    bool m_isLoading = true;
    bool m_isKeyDown = false;
    bool m_unloaded = false;
    QString m_lastNodeKey;
    qint32 m_notepadMachineId = 0;
    double m_carriedDate = 72686.0; // 1 January 2099
    qint32 m_carriedDateMachineId = 0;
    bool m_plotKindPending = true;
};

// Shows the quick view: brings the open one forward, or makes and loads one.
frmQuickView *OpenQuickView();
