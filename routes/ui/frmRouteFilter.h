#pragma once

#include <QDialog>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;
class QCheckBox;
class QLabel;
class QPushButton;
class QTreeWidget;

// The filter chooser: the route or filter through which every window shows
// the hierarchy (CurrentFilter), optionally with one day of measurements
// (TreeDateFilter). The list offers "No Filter" and every filter and route
// of kind 1; Change takes the selected row as the pending choice, OK applies
// it (and closes every other window, so that each opens again through the
// new filter), the close box applies nothing. Show opens the selected row in
// the route editor.
class frmRouteFilter : public QDialog
{
    Q_OBJECT
public:
    explicit frmRouteFilter(QWidget *parent = nullptr, DbConnection *connection = nullptr);

    // The pending choice: filter key (0 no filter), its name and the day
    // (date serial of a midnight; 0 none).
    qint32 PendingKey() const { return m_pendingKey; }
    QString PendingName() const { return m_pendingName; }
    double PendingDay() const { return m_pendingDay; }

    void cmdChange_Click();
    void cmdFinish_Click();
    void cmdShow_Click();
    void Check1_Click();
    void Command1_Click();
    void lvRoute_Click();
    void lvRoute_ColumnClick(int column);

    // The day picked in the calendar, given the day offered (date serials);
    // the route editor of a row. Tests replace them.
    std::function<double(double offered)> PickDay;
    std::function<void(quint8 typeRoute, qint32 routeId)> OpenEditor;

    QTreeWidget *lvRoute;
    QPushButton *cmdShow, *Command1, *cmdFinish, *cmdChange;
    QLabel *lblDate;
    QCheckBox *Check1;

protected:
    bool event(QEvent *event) override;

private:
    DbConnection &Connection() const;
    void fillList();
    void showPendingDay();

    DbConnection *m_connection = nullptr;
    qint32 m_pendingKey = 0;
    QString m_pendingName;
    double m_pendingDay = 0;
    bool m_sortDescending = false;
};

// Shows the chooser modally over the main window, then brings the command
// bar and status band up to date, whichever way it closed.
void ShowRouteFilter();
