#pragma once

#include "alarms/closingprotocol.h"
#include "instruments/k8/k8measurementfile.h"
#include "instruments/k8/k8measurementimport.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DbConnection;
class PictureBox;
class QCheckBox;
class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class FolderStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TransferReports;

// What the K8 card window and the K8 measurement files window share: the kind
// list, the file list, the hierarchy tree, the pairing of a listed file with a
// direction (a machine for balancing files), the transfer of one file, the
// information window and the closing protocol.
//
// A list row keeps its file's real path, its date serial and its kind code as
// item data; the upper-cased name and the date text are only what it shows.
class K8FileTransferWindow : public QWidget
{
    Q_OBJECT
public:
    // Columns of the file list.
    enum Column { ColName = 0, ColDate, ColChannels, ColFlag, ColType, ColNotes };
    // Item data of a row (column 0).
    static constexpr int PathRole = Qt::UserRole;
    static constexpr int DateRole = Qt::UserRole + 1;
    static constexpr int TagRole = Qt::UserRole + 2;
    static constexpr int IconRole = Qt::UserRole + 3;

    // The transfer date of everything this window stores (a date serial).
    double TransferDate = 0;
    // Whose measurement files the window stores (its family's).
    MeasurementFileCollector Collector = MeasurementFileCollector::K8;
    qint32 MeasurementTransferCount = 0;
    qint32 BalancingTransferCount = 0;

    // Closing: the alarm status routines and the transfer report; tests
    // replace them.
    AlarmClosingProtocol Alarms;
    TransferReports *Reports = nullptr;
    // Questions and messages; tests answer and read them.
    std::function<bool(const QString &question)> AskYesNo;
    // The delete question: Yes and No under the question icon.
    std::function<bool(const QString &question)> AskDelete;
    std::function<void(const QString &text)> ShowMessage;

    // The kind chosen in Combo2.
    MeasurementFileKind Kind() const;
    // The rows as list items, in list order; and back (rebuilds the list).
    QList<MeasurementFileItem> Items() const;
    void SetItems(const QList<MeasurementFileItem> &items);
    static MeasurementFileItem ItemOf(const QTreeWidgetItem *row);
    void ApplyItem(QTreeWidgetItem *row, const MeasurementFileItem &item) const;
    QTreeWidgetItem *SelectedRow() const;
    // Marks the rows already stored (MatchFilesToStoredMeasurements).
    void MatchStored();

    void FillHeaderListView1();
    void ShowPlantTree();
    void ShowMachineTree();
    // The transfer button from the selected row and tree node; moves a
    // balancing row's mark to the selected machine.
    void CheckButtonTransfer();
    // The node action of a click, expansion or collapse of the selected node.
    void NodeAction();
    // Checks the selected row's file (its icon shows a failure), stores the
    // result for the information window and refreshes it when shown.
    int CheckSelectedFile();
    void ListView1_Click();
    void cmdFileInfo_Click();
    void cmdTransfer_Click();
    // A left press on a row: the tooltip with the names of the direction the
    // row's measurement is stored on, and that direction selected in the tree.
    void PressRow(QTreeWidgetItem *row);
    // The closing protocol (transfer report, alarm status).
    void RunClosing();

    QComboBox *Combo2 = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QTreeWidget *tvTreeView = nullptr;
    QToolButton *cmdTransfer = nullptr;
    QPushButton *cmdFileInfo = nullptr;
    QPushButton *cmdExit = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *ckAutoReport = nullptr;
    PictureBox *picProg1 = nullptr;
    FolderStatusBar *StatusBar1 = nullptr;
    QLabel *StatusPicture = nullptr;
    QLabel *StatusText = nullptr;

protected:
    // `card`: the card window (list with a Notes column, tooltip cleared when
    // the direction is not in the tree, a machine click clears balancing marks, as in
    // either K9 window).
    K8FileTransferWindow(bool card, QWidget *parent);

    // What one transfer did: whether its measurement is in the database, and
    // where its rows went (for the check before a file is deleted).
    struct TransferOutcome
    {
        bool Started = false;
        bool Stored = false;
        QList<QPair<qint32, double>> Rows; // direction, MeasDate
    };
    TransferOutcome K8TransferFile(QTreeWidgetItem *row);
    // After a transfer of the row at `index` (0-based).
    virtual void AfterTransfer(int index, const TransferOutcome &outcome) = 0;
    // The kind changed in Combo2.
    virtual void KindChanged() = 0;

    DbConnection &Db() const;
    void DrawProgress(float fraction);
    void SetStatus(const QString &text, int picture);
    void SelectRow(int index);
    // True when every row of the outcome is found in the database.
    bool RowsStored(const TransferOutcome &outcome, MeasurementFileKind kind);
    void FillKinds();
    // Lays the window out: `top` above the list (`listColumn` with the kind
    // list over the file list when given, else the file list alone) and the
    // tree, then the progress bar, the buttons and check boxes, the status bar.
    void LayOut(QLayout *top, QLayout *listColumn, const QList<QWidget *> &buttons, const QList<QWidget *> &checks);
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QTreeWidgetItem *m_pressedItem = nullptr;
    bool m_card = false;
    bool m_sortAscending = true;
    bool m_closed = false;
};

// The icon of a list row by its index (1..20).
QIcon K8ListIcon(int index);
