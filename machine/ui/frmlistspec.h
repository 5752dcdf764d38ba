#pragma once

#include "machine/frequencylist.h"

#include <QWidget>

#include <optional>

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
    // by number, 3 descending by text), as a double-click on a heading does.
    void SortByColumn(int column);
    // The copy commands; each puts its text on the clipboard and returns it.
    QString CopySelection();
    QString CopyAll();
    QString CopyLabeled();

    QTableWidget *Grid1;
    QMenu *mnuPop;
    QAction *mnuCopyLab, *mnuCopySel, *mnuCopy2Clip;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Ctrl+S, Ctrl+C, Ctrl+L (Ctrl alone): the three copies; true when `event` is one.
    bool CopyKey(const QKeyEvent *event);

private:
    explicit frmListSpec(QWidget *parent = nullptr);

    struct PendingList
    {
        QString Caption;
        FrequencyListInput Input;
    };
    std::optional<PendingList> m_pending;
};
