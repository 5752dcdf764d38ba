#pragma once

#include "common/capabilities.h"
#include "common/ui/frmEditItem.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QtGlobal>

#include <functional>

class DbConnection;
class QKeyEvent;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// The name dialog of a new route or filter: frmEditItem with its own caption
// ("Enter new name for: " and the offered name). RetValue is the typed name,
// or "CaNcEl" when cancelled, closed or left blank.
class frmRouteTip : public frmEditItem
{
    Q_OBJECT
public:
    explicit frmRouteTip(QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;
};

// The route editor (TypeRoute 2) or filter editor (TypeRoute 4): the list of
// routes or filters (lvRoute), the database's plants and machines
// (tvTreeView) and the chosen route's tree (tvRoute, routes/ui/
// routetreewidget.h). Add, rename and delete definitions; add a plant or
// machine to the route; remove plants and machines; exclude and include
// directions and value points (cmdRemove, or a Ctrl+click); move items with
// cmdUp and cmdDown while Ctrl is held; counts by the default instrument.
//
// Every change is stored first and shown only once stored: a refused or
// failed store leaves the tree as it was and names the item and the reason.
//
// A click on a direction or value point makes the open settings windows
// (alarm, the default instrument's collection settings, manual entry) follow
// it; a double click in the route editor opens them. They are the program's
// one window of each kind (SettingsPanels services); while the editor is
// open they are its tool windows, so that they stay usable beside it, and
// they stay open after it has closed.
class frmRouteEdit : public QDialog
{
    Q_OBJECT
public:
    // `typeRoute` 2 routes, 4 filters. `connection` null: the current database's.
    explicit frmRouteEdit(quint8 typeRoute, QWidget *parent = nullptr, DbConnection *connection = nullptr);
    ~frmRouteEdit() override;

    quint8 TypeRoute() const { return m_typeRoute; }
    qint32 RouteID() const { return m_routeId; }
    void setRouteID(qint32 routeId) { m_routeId = routeId; }
    // Selects the list item of RouteID (when not 0) and shows that route.
    void UpdateRoute();
    // Recounts the machines, points and directions of tvRoute.
    void UpDateStatistics();
    // The Ctrl+click toggle of the selected node.
    void AddRemoveItem();
    // The Ctrl flag: set while Ctrl is held (with more than one node in
    // tvRoute), when cmdUp and cmdDown work.
    bool CtrlFlag() const { return m_ctrl; }
    void setCtrlHeld(bool held);
    // Ctrl pressed or released in the window or in one of its controls:
    // setCtrlHeld. True for the Ctrl key.
    bool CtrlKey(const QKeyEvent *key);

    // ---- handlers
    void cmdAdd_Click();
    void cmdRename_Click();
    void cmdDelete_Click();
    void cmdAddMachine_Click();
    void cmdRemove_Click();
    void cmdUp_Click();
    void cmdDown_Click();
    void tvTreeView_NodeClick();
    void lvRoute_Click();
    void lvRoute_ColumnClick(int column);
    // A click on a node of tvRoute with the modifiers of that click.
    void tvRoute_NodeClick(Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void tvRoute_DblClick();

    // Questions and name dialogs; tests replace them.
    std::function<bool(const QString &text)> AskYesNo;
    std::function<QString(const QString &initialName)> AskNewName; // frmRouteTip
    std::function<QString(const QString &currentName)> AskRename;  // frmEditItem
    std::function<void()> Beep;

    // ---- controls
    QLabel *Label9, *Label10, *Label11, *Label1, *Label3, *Label5, *Label6, *Label2, *Label4;
    QTreeWidget *lvRoute, *tvTreeView, *tvRoute;
    QPushButton *cmdAdd, *cmdRename, *cmdDelete, *cmdAddMachine, *cmdRemove, *cmdUp, *cmdDown, *cmdExit;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    DbConnection &Connection() const;
    void FillRouteOrFilterList();
    void ShowRouteStructure();
    qint32 selectedRouteKey() const;
    void setRemoveMode(int mode); // 0 Remove, 1 Exclude, 2 Include
    void toggleItem(QTreeWidgetItem *node);
    void toggleTriaxialGroup(QTreeWidgetItem *node);
    void moveNode(bool up);
    void followSelection(QTreeWidgetItem *node);
    // The open window of a settings kind made a tool window of this editor;
    // with `create` a new one when none is open.
    QWidget *panel(SettingsPanelKind kind, bool create);
    void releasePanels();
    void storeFailed(const QString &what);

    DbConnection *m_connection = nullptr;
    quint8 m_typeRoute = 2;
    qint32 m_routeId = 0;
    bool m_ctrl = false;
    bool m_sortDescending = false;
    Qt::KeyboardModifiers m_pressModifiers = Qt::NoModifier;
    QHash<QWidget *, QPointer<QWidget>> m_panelOwners; // panel -> the parent it had before
};

// Opens the editor of `typeRoute` modally over the main window, on route
// `routeId` when not 0, and returns when it has closed.
void ShowRouteEditor(quint8 typeRoute, qint32 routeId = 0);
