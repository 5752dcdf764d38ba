#pragma once

#include "alarms/closingprotocol.h"
#include "database/transferfile.h"

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <memory>

class CommonDialogRunner;
class DbConnection;
class QCheckBox;
class QLabel;
class QProgressDialog;
class QToolButton;
class frmQMSpectru;
class frmQMTextShow;

// The record list of the transfer-file window: a mouse press arms a drag of
// the selected record, a drag carries its key with a picture of its date.
class TransferRecordList : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // The MIME type of a dragged record (its list key, UTF-8).
    static const char *const kRecordMimeType;
    // The picture the drag shows (the date label), made when a drag starts.
    std::function<QPixmap()> DragPicture;
    std::function<void()> DragEnded;

protected:
    void startDrag(Qt::DropActions supportedActions) override;
};

// The hierarchy tree of the transfer-file window: takes a dragged record on
// the node under the pointer.
class TransferTree : public QTreeWidget
{
    Q_OBJECT
public:
    using QTreeWidget::QTreeWidget;
    // A record dropped at `at` (viewport coordinates).
    std::function<void(const QPoint &at)> Dropped;

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};

// Bringing the records of a transfer file (".tr3") into the open measurement
// database: the file's spectra, coast-down records and notes on the left, the
// hierarchy on the right. A record is shown in its viewer, deleted from the
// file, or imported onto the selected node by Transfer or by dragging it onto
// a node (instruments/transfer/transferimport.h says where each kind goes).
// Closing prints the transfer report when asked and, after any spectrum or
// coast-down record was imported, runs the alarm-status step.
//
// The window reads and writes the current database's connection
// (CurrentDatabase) unless a test gives its own through Connection.
class frmFileTransfer : public QDialog
{
    Q_OBJECT
public:
    explicit frmFileTransfer(QWidget *parent = nullptr, DbConnection *connection = nullptr);
    ~frmFileTransfer() override;

    // The one window, while it is open (null otherwise).
    static frmFileTransfer *Instance();

    // What closing runs; tests replace the routines.
    AlarmClosingProtocol Closing;
    std::function<void(quint8 alarmKind, double transDate, qint32 rows)> PrintTransferReport;
    // The question before a deletion (true: Yes); a message box by default.
    std::function<bool(const QString &question)> Ask;
    // The file dialog's runner; null: Qt's dialogs.
    CommonDialogRunner *Dialogs = nullptr;

    // State.
    QString TransferFilePath;  // the file shown (also "FileTransfer"/"FileName")
    qint32 ImportedCount = 0;  // spectrum and coast-down records imported
    double ImportTransDate = 0; // the window's load time: their TransDate
    bool FormLoading = false;
    QString LastNodeKey;
    bool RecordDragArmed = false;

    // Controls.
    TransferRecordList *lvListView = nullptr;
    TransferTree *tvTreeView = nullptr;
    QToolButton *cmdDelete = nullptr;
    QToolButton *cmdShow = nullptr;
    QToolButton *cmdFile = nullptr;
    QToolButton *cmdTransfer = nullptr;
    QToolButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;      // "Update alarms"
    QCheckBox *ckAutoReport = nullptr; // "Automatic Alarm Report"
    QLabel *Label6 = nullptr;         // the drag picture's text

    // The viewers this window opened (null while closed).
    frmQMSpectru *SpectrumViewer() const;
    frmQMTextShow *TextViewer() const;

    // The handlings of the window, as its controls run them.
    void cmdFile_Click();
    // Takes `name` as the chosen file (".tr3" appended when it ends otherwise);
    // false when no such file exists or it cannot be listed.
    bool ChooseFile(const QString &name);
    void lvListView_Click();
    void tvTreeView_NodeClick();
    void cmdTransfer_Click();
    void cmdShow_Click();
    void cmdDelete_Click();
    void SortByColumn(int column);
    // The list scrolls to the neighbour of the item at `at` (viewport point).
    void ScrollToNeighbour(const QPoint &at);
    // A record drop on `node` (null: none); only while RecordDragArmed.
    void DropOnTree(QTreeWidgetItem *node);

    // The list: records, the selected one's key ("" none) and position.
    int RecordCount() const;
    QString SelectedKey() const;
    // The drag picture: the selected record's date in a frame.
    QPixmap DragImage();
    // The progress of an Access file's reading with its Cancel, while it is
    // shown (null otherwise).
    QProgressDialog *ReadingProgress() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection &Db() const;
    // Lists `path`; false with `why` (empty when the user cancelled the
    // reading) when it cannot be listed, the list then as it was.
    bool FillList(const QString &path, QString *why);
    AccessReadWait AccessReadWaiting(const QString &path);
    void ImportSelected(QTreeWidgetItem *node);
    void RemoveSelected();
    void SetRecordButtons(bool on);
    void RunClosing();
    void ShowFailure(const QString &text);

    DbConnection *m_connection = nullptr;
    QPointer<frmQMSpectru> m_spectrum;
    QPointer<frmQMTextShow> m_text;
    bool m_sortAscending = false;
    bool m_closed = false;
    bool m_selectingByDrop = false;
    std::shared_ptr<TransferFileHandle> m_file; // the file listed; null while none is
    std::unique_ptr<QProgressDialog> m_reading;
    bool m_readingCancelled = false;
};

// Shows the one transfer-file window, made when none is open, in front.
void ShowFileTransfer();

// Registers the opener "ShowFileTransfer" (the tool "ToolPXFromFile"): shows
// the one window, modeless without an owner, and brings it to the front.
void RegisterFileTransferCommands();
