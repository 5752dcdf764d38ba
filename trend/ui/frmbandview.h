#pragma once

#include "common/capabilities.h"

#include <QPointer>
#include <QWidget>

class QTreeWidget;
#include "trend/ui/frmbandlist.h"

// The band view: the hierarchy tree of the current database (or of the route
// or filter of the trees) that drives the band list and the notepad. The
// three windows open and close together; their places are kept in the
// per-user section "BandView" (twips), arranged afresh the first time.
class frmBandView : public QWidget, public NotepadToolOffer, public PlotMachineSource
{
    Q_OBJECT
public:
    explicit frmBandView(QWidget *parent = nullptr);
    ~frmBandView() override;

    // Fills the tree, places the windows and shows the band list (and the
    // notepad when it was shown when the view last closed).
    void Load();
    bool OffersNotepad() const override { return true; }
    // Points the notepad, the description and the picture at the current machine.
    void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return m_machine; }
    // Band view top left, band list in the right half, notepad below the view.
    void BandWindowArrangeFirstTime();
    // Handles the tree's selected node as a click does.
    void NodeClick();

    QTreeWidget *Tree() const { return tvTreeView; }
    frmBandList *BandList() const { return m_list.data(); }
    qint32 CurrentMachine() const { return m_machine; }

    // The open band view; null when none is open.
    static frmBandView *Open();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void FillBandViewTree();
    void PlaceNotepad();
    void SetCommandStates(bool open);

    QTreeWidget *tvTreeView = nullptr;
    QPointer<frmBandList> m_list;
    bool m_busy = true;
    qint32 m_machine = 0, m_point = 0;
    QString m_lastKey;
};

// The band view commands ("ShowBandView", "ArrangeBandView") and the band
// list's grid ("ToggleBandListGrid").
void RegisterBandViewCommands();
