#pragma once

#include "common/capabilities.h"

#include <QDialog>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class DbConnection;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The balancing report window (frmK8BalancingReport): a machine picked in the
// tree of the current database lists the days of its balancing records,
// newest first; Preview prints the chosen day's report (or its error page)
// into the print preview, Delete clears a day's balancing mark, Header edits
// report text 12 and Body chooses the report's sections.
class frmK8BalancingReport : public QWidget
{
    Q_OBJECT
public:
    explicit frmK8BalancingReport(QWidget *parent = nullptr);

    // The window's opening: texts, tree, empty list, the stored sections.
    void Load();
    // The list for the selected machine node.
    void FillBalancingList();
    // A click, expansion or collapse in the tree.
    void NodeAction();
    void cmdHeader_Click();
    void cmdBody_Click();
    void cmdPrint_Click();
    void cmdDelete_Click();

    // The day of a list row (kept in its item data).
    static double RowDay(const QTreeWidgetItem *row);

    qint32 SelectedMachine = 0;
    QList<double> BalancingDates;
    BalancingReportSections Sections;
    bool WindowLoading = false;

    // The delete question; tests answer it.
    std::function<bool(const QString &question)> AskYesNo;

    QTreeWidget *tvTreeView = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdBody = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdCancel = nullptr;

    static constexpr int DayRole = Qt::UserRole;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DbConnection &Db() const;
    void EnableTools(bool header, bool preview);
};

// The balancing report options (VadizO8BalancingOptions): the six optional
// sections, kept in section "BalReport" of the user settings.
class VadizO8BalancingOptions : public QDialog
{
    Q_OBJECT
public:
    explicit VadizO8BalancingOptions(QWidget *parent = nullptr);

    // Check1(1)..Check1(6) are Check1[0]..Check1[5].
    std::array<QCheckBox *, 6> Check1{};
    QLabel *Label1 = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdCancel = nullptr;

    void cmdSave_Click();
};

// The sections stored in the user settings (each 1 when never saved).
BalancingReportSections StoredBalancingSections();
void StoreBalancingSections(const BalancingReportSections &sections);
