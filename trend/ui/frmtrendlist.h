#pragma once

#include "common/capabilities.h"
#include "reports/measurementlist.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class ReportDocument;

// The measurement list window: one machine's latest values (RefreshLIST) or
// its measurements of one day (RefreshLISTByDate), each against its limits
// (reports/measurementlist.h). One instance, a child window that the list view
// of the overview windows creates, places and feeds (IsQuickView set), and
// whose rows the main window's list commands ("popList") act on through its
// selection (MeasurementListSelection, RecordCursor).
//
// Tool bar: "B1", "B2", "B3", "B5" switch the overall, bearing-condition,
// envelope and manual rows and bring back the latest values; "B6" (shown by
// the list view on a day's list) marks the listed measurements as baselines.
class frmTrendList : public QWidget,
                     public RecordCursor,
                     public PlotMachineSource,
                     public ReportPreview,
                     public QuickViewPane,
                     public MeasurementListSelection,
                     public ChildWindowOfKind
{
    Q_OBJECT
    Q_PROPERTY(qint32 MachineID READ MachineID WRITE setMachineID)
    Q_PROPERTY(bool IsQuickView READ IsQuickView WRITE setIsQuickView)
    Q_PROPERTY(bool ShowGrid READ ShowGrid WRITE setShowGrid)
    Q_PROPERTY(int TypeGrafic READ TypeGrafic WRITE setTypeGrafic)
    Q_PROPERTY(qint32 CursorDataID READ CursorDataID)
    Q_PROPERTY(qint32 TrendID READ TrendID)
    Q_PROPERTY(qint32 ListDate READ ListDate)
    Q_PROPERTY(qint32 DirectionID READ DirectionID)

public:
    explicit frmTrendList(QWidget *parent = nullptr);
    ChildWindowKind ChildKind() const override { return ChildWindowKind::MeasurementList; }
    ~frmTrendList() override;

    // --- properties --------------------------------------------------------
    qint32 MachineID() const override { return m_machineId; }
    // Stores the key and lists the machine's latest values unless it is the
    // machine listed last (RefreshLIST(false, false)).
    void setMachineID(qint32 machineId);
    bool IsQuickView() const override { return m_isQuickView; }
    void setIsQuickView(bool on) override { m_isQuickView = on; }
    // Reading takes the list's grid-line state; writing sets it.
    bool ShowGrid() const override;
    void setShowGrid(bool on) override;
    int TypeGrafic() const override { return m_typeGrafic; }
    void setTypeGrafic(int kind) { m_typeGrafic = kind; }
    qint32 CursorDataID() const override { return m_cursorDataId; }
    int CursorPlotKind() const override { return m_typeGrafic; }
    qint32 TrendID() const override { return m_trendId; }
    qint32 ListDate() const override;
    qint32 DirectionID() const { return m_trendId; }
    double SelectedDate() const { return m_selectedDate; }
    bool MetricUnits() const { return m_metric; }
    qint32 LastListedMachineID() const { return m_lastListed; }
    const MeasurementListPath &ListPath() const { return m_path; }
    // True while the list shows one day (RefreshLISTByDate), false for the latest values.
    bool ShowsDay() const { return m_dayShown; }
    double ListedDay() const { return m_listedDay; }

    // The row switches of "B1", "B2", "B3", "B5".
    bool ShowOverallRows() const { return m_options.ShowOverallRows; }
    bool ShowBearingRows() const { return m_options.ShowBearingRows; }
    bool ShowEnvelopeRows() const { return m_options.ShowEnvelopeRows; }
    bool ShowManualRows() const { return m_options.ShowManualRows; }

    // --- the lists ------------------------------------------------------------
    // The latest values of MachineID. `forceRebuild` builds also for the
    // machine listed last; `reuseDirections` keeps the direction list of the
    // last full build (the caller empties the list first).
    Q_INVOKABLE void RefreshLIST(bool forceRebuild, bool reuseDirections);
    // The measurements of MachineID on the day that starts at `day` (a day serial).
    Q_INVOKABLE void RefreshLISTByDate(double day);
    // The day condition of `column` (database/measurementdates.h).
    static QString GetSQLDate(const QString &column, double day);

    // The rows listed, in list order (the list view shows them).
    const QList<MeasurementListRow> &Rows() const { return m_rows; }
    QTreeWidget *lvList() const { return m_list; }
    QLabel *lblMessage() const { return m_message; }
    QAction *ToolbarButton(int index) const; // 1..7 (4 and 6 separators)

    // --- row events -------------------------------------------------------------
    // A click on row `row` (0-based): the selection properties and the
    // notepad's day. A row whose date cannot be read changes nothing.
    void lvList_Click(int row);
    // A double click on the selected row: the click, then its spectrum
    // (overall and bearing-condition rows) or envelope spectrum.
    void lvList_DblClick();
    // A mouse button released over the list: the right one pops the menu up.
    void lvList_MouseUp(Qt::MouseButton button);

    // --- commands ---------------------------------------------------------------
    void Toolbar1_ButtonClick(const QString &key);
    // Marks the measurement of every listed row as the baseline of its
    // direction or point, in one transaction. False (nothing marked, the
    // user told which row failed) when a row could not be marked, or while
    // the latest values are shown.
    Q_INVOKABLE bool SetAsBaseline();
    Q_INVOKABLE void ShowPopup();
    Q_INVOKABLE void Refresh_Notepad() override;
    qint32 PlotMachineID() const override { return MachineID(); }
    void ShowReport() override;
    // The total value report of the listed rows into `control`.
    void PrintValori(ReportDocument &control);

    // Tests answer the two baseline questions (true: Yes).
    using QuestionHook = std::function<bool(const QString &question)>;
    static void SetQuestionHook(QuestionHook hook);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ShowRows(const QList<MeasurementListRow> &rows);
    void SelectRow(int row);
    bool Ask(const QString &question);
    void LayoutChildren();

    qint32 m_machineId = 0;
    bool m_isQuickView = false;
    bool m_metric = true;
    MeasurementListOptions m_options;
    bool m_showGrid = true;
    int m_typeGrafic = 0;
    QPointer<QWidget> m_openedOnDoubleClick; // the spectrum a double-click opened, until its release
    qint32 m_cursorDataId = 0;
    qint32 m_trendId = 0;
    double m_selectedDate = 0;
    qint32 m_lastListed = 0;
    QStringList m_directions; // List1: the keys of the machine's direction list
    MeasurementListPath m_path;
    QList<MeasurementListRow> m_rows;
    bool m_dayShown = false;
    double m_listedDay = 0;
    bool m_building = false;

    QToolBar *m_toolbar = nullptr;
    std::array<QAction *, 8> m_buttons{};
    QTreeWidget *m_list = nullptr;
    QLabel *m_message = nullptr;
};
