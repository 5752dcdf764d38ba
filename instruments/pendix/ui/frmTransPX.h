#pragma once

#include "instruments/pendix/pendixlink.h"
#include "instruments/pendix/pendixtransfer.h"
#include "instruments/serial/instrumentseriallink.h"
#include "instruments/serial/ui/serialportbox.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <functional>

class DbConnection;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QStatusBar;
class QToolButton;
class QTreeWidgetItem;

// The tree of the balancer window: takes a dragged file row (our own MIME
// type carrying the row's key) on the node under the pointer. While a drag
// passes over it the node under the pointer is highlighted and selected; no
// node is filled then, so nothing reads the database during a drag.
class PXDatabaseTree : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // The MIME type of a dragged row.
    static const char *const kRowMimeType;
    // Called for a drop with the node under the pointer (null: empty area)
    // and the dragged row's key.
    std::function<void(QTreeWidgetItem *node, const QString &rowKey)> Dropped;
    // Whether a row of that key may be dropped on the node.
    std::function<bool(QTreeWidgetItem *node, const QString &rowKey)> Accepts;
    // The drop of `mime` at `at` (viewport coordinates): true when it carried
    // a row, whose drop is then reported to Dropped once the drag has ended.
    bool HandleDrop(const QPoint &at, const QMimeData *mime);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// The file list of the balancer window: starts the drag of the selected row.
class PXFileList : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    std::function<void()> DragStarted;
    std::function<void()> DragEnded;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

// What the window's closing calls; tests replace them.
struct PXClosingRoutines
{
    // The transfer report of the measurements stored under `transDate`; empty
    // while no report window provides it (the report is then skipped).
    std::function<void(quint8 alarmKind, double transDate, qint32 rows)> PrintTransferReport;
    std::function<bool()> UpdateAlarmsStatus;  // true when the roll-up ran to its end
    std::function<void()> StoreAlarmStatus;    // records the roll-up (not stale)
    std::function<void()> MarkAlarmStatusStale;
    std::function<void()> RefreshAlarmStatusBand;
};
// The routines of the program (the report through the TransferReports service).
PXClosingRoutines DefaultPXClosingRoutines();

// Transfer from the Pendix balancer: the instrument's files of one kind on
// the left, the database tree on the right. A file row dragged onto a
// direction (a balancing report: selected with a machine and Transfer) is
// fetched and stored; files can be erased on the instrument.
//
// The window owns the serial link. Its waits let it run: Escape stops the
// running wait (while connected). A connection attempt waits for the
// balancer under "Awaiting Connection" for as long as it takes: a port
// choice ends it and starts one on the new port once the old one has ended,
// and closing during it ends it first. While a transfer runs the
// window refuses to close.
class frmTransPX : public QDialog
{
    Q_OBJECT
    // First, so that the members below that refer to them find them built.
    InstrumentSerialLink m_port;
    PendixLink m_link{m_port};

public:
    explicit frmTransPX(QWidget *parent = nullptr);
    ~frmTransPX() override;

    // Starts the connection once the window is shown (the opening's last
    // step); off in tests that drive the steps themselves.
    bool ConnectWhenShown = true;
    PXClosingRoutines Closing = DefaultPXClosingRoutines();
    // A question to the user, Yes or No (No the default); tests replace it.
    std::function<bool(const QString &text)> AskYesNo;

    // Shared state of the balancer subsystem.
    bool &StopRequested;
    bool PXConnected = false;
    bool PXBusy = false;
    bool PXFilling = false;
    double PXTransDate = 0;
    qint32 PXSpectraStored = 0;
    qint32 PXEnvelopesStored = 0;
    bool PXDragging = false;
    // The transfers since the window opened: entries stored, refused (already
    // in the database, unreadable, not written) and failed (the balancer did
    // not deliver, an error); shown after each transfer.
    qint32 TransfersStored = 0;
    qint32 TransfersRefused = 0;
    qint32 TransfersFailed = 0;
    QString TransferSummary() const;
    QString PXTipKey;

    // The serial link.
    void Check_port();
    void ConectPX();
    // The file list.
    void FillHeaderListView1();
    bool ShowPXList();
    // The database tree.
    void FillDatabaseTree();
    void FillDatabaseTreeAll();
    void CheckButtonTransfer();
    // One transfer of the row of `key` to the selected tree node.
    void TransferPX(const QString &PXFileNume);
    // The Transfer and Delete commands.
    void cmdTransfer_Click();
    void cmdPXDelete_Click();
    // The drop of a row on a tree node (as the tree reports it).
    void DropOnTree(QTreeWidgetItem *node, const QString &rowKey);
    // The chosen collector kind (PXCollector), -1 when none.
    int CollectorKind() const;

    // Controls.
    PictureBox *picProg1 = nullptr;
    QComboBox *Combo2 = nullptr;
    SerialPortBox *Combo1 = nullptr; // the ports, with "Other device…"
    QLabel *Label1 = nullptr;
    QLabel *Image2 = nullptr;
    QLabel *Image1 = nullptr;
    QToolButton *cmdTransfer = nullptr;
    QLabel *lblVersion = nullptr;
    PXFileList *ListView1 = nullptr;
    PXDatabaseTree *tvTreeView = nullptr;
    QPushButton *cmdPXDelete = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    QCheckBox *ckAutoDelete = nullptr;
    QCheckBox *Check1 = nullptr;
    QPushButton *cmdTerminare = nullptr;
    QStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPicture = nullptr; // panel 1's picture
    QLabel *StatusText = nullptr;    // panel 1's text
    QLabel *StatusNotes = nullptr;   // files left out of the list, by name
    QLabel *StatusSummary = nullptr; // TransferSummary after the first transfer

    // Where a list row keeps its key and its tag (the DirectionID of its
    // stored measurement, or empty); its picture is in TreePictureRole.
    static constexpr int RowKeyRole = Qt::UserRole;
    static constexpr int RowTagRole = Qt::UserRole + 2;
    // The directory line of a spectrum row's time signal.
    static constexpr int RowTimeSignalRole = Qt::UserRole + 3;
    // The list row of a key (null when none), its key and tag.
    QTreeWidgetItem *FindRow(const QString &key) const;
    static QString RowKey(const QTreeWidgetItem *row);
    static QString RowTag(const QTreeWidgetItem *row);

    InstrumentSerialLink &SerialLink() { return m_port; }
    PendixLink &Pendix() { return m_link; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // While connected, Escape sets StopRequested and any other key clears it.
    // True for Escape.
    bool StopKey(const QKeyEvent *event);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Layout();
    void SetStatus(const QString &text, int picture);
    void PortError();
    void MarkStored();
    void DrawProgress(float fraction);
    void OnPortChosen(int index);
    void OnKindChosen(int index);
    void OnTreeNodeClick();
    void OnListMousePress(QMouseEvent *event);
    // Erases the file of the row `key`. Rows whose measurement is not stored
    // are erased only when the user agrees; `justStored` (the automatic
    // delete after a transfer) counts as stored and no question is asked:
    // the file then stays while another of its rows is not stored.
    void DeleteRow(const QString &key, const QString &justStored = QString());
    void RunClosing();
    void EndOfWait();
    DbConnection &Db() const;

    bool m_connecting = false;
    bool m_reconnect = false;
    bool m_closePending = false;
    bool m_closed = false;
    bool m_started = false;
    int m_waits = 0;
    bool m_sortAscending = true;
};

// Registers the opener "ShowPendixTransfer" (the tool "ToolPXFromInstrument").
void RegisterPendixCommands();
