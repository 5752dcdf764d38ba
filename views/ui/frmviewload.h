#pragma once

#include <QDialog>
#include <QPersistentModelIndex>
#include <QPointF>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QMimeData;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The view loader: a fixed tool window, owned by the main window, in which the
// user walks down the hierarchy and gathers in a selection list the plots to
// open together: stored spectra ("SP", "SV"), envelope spectra ("EN") and
// coast-down records ("RP") of a direction, the trend of a direction ("D")
// and the trend of a manual-entry, temperature or speed point ("H", "T",
// "Z"). Items come by double click or by dragging them from the tree or the
// measurement list onto the selection list; dragging an item within the list
// moves it. Show (Command1) opens every item not opened yet, in list order,
// and marks it opened (picture 27).
//
// One loader at a time (OpenViewLoad); nothing of it is kept when it closes.
class frmViewLoad : public QDialog
{
    Q_OBJECT

public:
    explicit frmViewLoad(QWidget *owner = nullptr);
    ~frmViewLoad() override;

    // The open loader; null when none.
    static frmViewLoad *Open();

    // Texts, lists and the tree (root and plants); Command1 disabled.
    void Load();

    // The picture that marks an opened item, and the one of a direction item.
    static constexpr int kOpenedPicture = 27;
    static constexpr int kDirectionPicture = 25;

    // ---- gestures
    // The detail frame of the tree's selected node (machine, point, direction).
    void HandleTreeSelection();
    // Double click on the tree: the selected direction or value point.
    void AddTreeNodeToSelection();
    // Double click on the measurement list: the selected spectrum, envelope
    // spectrum or coast-down record.
    void AddMeasurementToSelection();
    // Double click on the selection list: its selected item goes.
    void RemoveFromSelection();
    // Mouse released over the measurement list at `y` (list pixels): the
    // neighbour of the item under the pointer scrolled into view.
    void ScrollMeasurementNeighbour(int y);
    // The machine description of the machine frame, modal.
    void OpenMachineDescription();
    // Show: opens the items not opened yet, in list order, then tiles the
    // child windows unless a quick-view or machine-plots window is open.
    void OpenSelectedViews();

    // ---- drag and drop
    // What a drag from the tree, the measurement list or the selection list
    // carries (a private MIME type); null when that source offers nothing to
    // drag (a plant, machine, vibration point or the root; no item selected).
    QMimeData *DragDataFromTree() const;
    QMimeData *DragDataFromMeasurements() const;
    QMimeData *DragDataFromSelection() const;
    // The picture that follows the pointer during a drag from the tree or
    // the measurement list (Picture1): the item's text in a frame on white,
    // enabled only while the pointer is over the selection list.
    QLabel *DragPicture() const { return m_dragPicture; }
    // Whether the selection list takes `data` (carried by one of the three drags).
    static bool IsOwnDrag(const QMimeData *data);
    // A drop of `data` on the selection list at `position` (its viewport's
    // pixels): an addition as by double click, or a move of the dragged item
    // onto the item under the position. False when nothing changed.
    bool DropOnSelection(const QMimeData *data, const QPoint &position);
    // Moves selection item `from` to position `to` (both 1-based); the items
    // keep their keys, texts and pictures.
    void MoveSelectionItem(int from, int to);
    // The selection item marked as the target of a move within the list
    // while the pointer is over it; null when none.
    QTreeWidgetItem *DropHighlight() const;

    // ---- what tests read
    QTreeWidget *tvTreeView() const { return m_tree; }
    QTreeWidget *List1() const { return m_measurements; }
    QTreeWidget *List2() const { return m_selection; }
    QPushButton *Command1() const { return m_show; }
    QPushButton *Command2() const { return m_exit; }
    QPushButton *Command3() const { return m_description; }
    QFrame *frameMach() const { return m_frameMach; }
    QFrame *frameDir() const { return m_frameDir; }
    QLabel *Label1() const { return m_noData; }
    QLabel *lblMachineName() const { return m_machineName; }
    QLabel *Label5() const { return m_note; }
    QLabel *Image1() const { return m_image; }
    QLabel *picBear() const { return m_bearing; }
    QStatusBar *StatusBar1() const { return m_status; }
    qint32 ShownMachineID() const { return m_shownMachineId; }
    QString LastNodeKey() const { return m_lastNodeKey; }
    // Key and picture of selection item `row` (0-based).
    QString SelectionKey(int row) const;
    int SelectionPicture(int row) const;

    // The duplicate message (tests see its text; none set: a message box).
    using MessageHook = std::function<void(const QString &text)>;
    static void SetMessageHook(MessageHook hook);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;

private:
    void BuildControls();
    bool AddSelectionItem(const QString &key, const QString &text, int picture);
    void UpdateShowButton();
    void ShowFrames(bool machine, bool direction);
    void StartDrag(QMimeData *data, QTreeWidget *source);
    void PrepareDragPicture(const QString &text);
    // The drag picture over `control` at `position` (its pixels): shown and
    // moved on enter and over, drawn normally only over the selection list;
    // hidden on leave.
    void DragOverFeedback(QWidget *control, const QPoint &position, bool entered, bool overSelection);
    // Marks `item` (null: none) as the target of a move within the selection list.
    void SetDropHighlight(QTreeWidgetItem *item);
    QString NodePathText(const QTreeWidgetItem *node, int levels) const;

    QTreeWidget *m_tree = nullptr;
    QTreeWidget *m_measurements = nullptr;
    QTreeWidget *m_selection = nullptr;
    QPushButton *m_show = nullptr;
    QPushButton *m_exit = nullptr;
    QPushButton *m_description = nullptr;
    QFrame *m_frameMach = nullptr;
    QFrame *m_frameDir = nullptr;
    QLabel *m_noData = nullptr;
    QLabel *m_selectionCaption = nullptr;
    QLabel *m_machineName = nullptr;
    QLabel *m_noteCaption = nullptr;
    QLabel *m_note = nullptr;
    QLabel *m_image = nullptr;
    QLabel *m_bearing = nullptr;
    QLabel *m_measurementsCaption = nullptr;
    QStatusBar *m_status = nullptr;

    QString m_lastNodeKey;
    qint32 m_shownMachineId = 0;
    QPoint m_pressPosition;
    QObject *m_pressSource = nullptr;
    // The measurement row the last press began on: a double click adds it,
    // though the release of its first click may have scrolled another row
    // under the pointer.
    QPersistentModelIndex m_measurementPressed;
    QPersistentModelIndex m_dropHighlight;
    QLabel *m_dragPicture = nullptr;
    bool m_dragFromTree = false;
    bool m_dragFromMeasurements = false;
    QPointF m_dragOffset;
};

// Shows the view loader: gives the open one the focus, or makes and loads one.
frmViewLoad *OpenViewLoad();

// Opens a new plot window for one item key of a measurement list or a tree:
// "SP" and "SV" the spectrum, "EN" the envelope spectrum, "RP" the coast-down,
// "TS" the spectrum window of the time signal's spectrum showing the time
// signal (nothing when the signal has no spectrum), "D" the direction's
// trend, "H", "T" and "Z" the manual-entry trend of the point. True when a
// window opened; any other key opens nothing.
bool OpenViewOfKey(const QString &key);
