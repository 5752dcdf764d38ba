#pragma once

#include "machine/frequencylist.h"

#include <QWidget>

#include <optional>

class QCursor;
class QMenu;
class QAction;
class QTableWidget;

// The frequency list: the program's one tool window listing the largest peaks
// of the spectrum window that filled it last, with copy commands. Grid1's row 0
// holds the column headings; rows 1 to n the peaks.
class frmListSpec : public QWidget
{
    Q_OBJECT
public:
    // The one list; created (hidden, loaded) on first use when `create`.
    static frmListSpec *Instance(bool create = true);
    ~frmListSpec() override;

    // UpdateList's writing: caption, headings, rows (the grid is rebuilt).
    void ShowList(const QString &caption, const FrequencyListContent &content);
    // A spectrum window's list: built and written at once while the list is
    // shown; while it is hidden the input is kept and built when the list is
    // shown (the last one kept wins), so that a hidden list costs nothing per
    // spectrum loaded.
    void ShowListOf(const QString &caption, const FrequencyListInput &input);
    // The spectrum windows' refresh: asks the window to run its UpdateList.
    Q_INVOKABLE void RefreshFromSpectrum(QObject *spectrum);

    // The data rows as shown (after any sort).
    QVector<QStringList> DataRows() const;
    // Sorts the data rows by `column` (0, 1 ascending by number, 2 descending
    // by number, 3 descending by text, case-sensitive), as a double-click on
    // a heading does.
    void SortByColumn(int column);
    // The copy commands; each puts its text on the clipboard and returns it.
    QString CopySelection();
    QString CopyAll();
    QString CopyLabeled();

    QTableWidget *Grid1;
    QMenu *mnuPop;
    QAction *mnuCopyLab, *mnuCopySel, *mnuCopy2Clip;

protected:
    // Activated, the window checks its tools of the command bar; closed, it
    // clears them.
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The heading row of the grid: a press makes data row 1 current and
    // selects the column's data rows; a double-click does so and sorts.
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Ctrl+S, Ctrl+C, Ctrl+L (Ctrl alone): the three copies; true when `event` is one.
    bool CopyKey(const QKeyEvent *event);

private:
    // The grid's own pointer near its top edge.
    static const QCursor &ColumnPointer();
    explicit frmListSpec(QWidget *parent = nullptr);

    struct PendingList
    {
        QString Caption;
        FrequencyListInput Input;
    };
    std::optional<PendingList> m_pending;
    bool m_headingPressed = false; // the left button went down on the heading row

    // Sorts grid rows `first` to `last` (data rows, 1-based) by `column`.
    void SortRows(int first, int last, int column);
    void HeadingClick(int column);
    // The grid's double-click: only while data row 1 is current, the
    // selected rows are sorted by the current column (a data row 1 alone
    // moves nothing).
    void Grid1_DblClick();
};
