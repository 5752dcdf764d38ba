/*
 * Computes the state of the alarm band from the database and pushes it, by band and tool name,
 * into whichever AlarmBandControl is installed. RefreshAlarmStatusBand is the centre: the refresh
 * command ends in it, and the service for other subsystems forwards to it. It redraws the tree
 * pictures only when the recorded roll-up differs from LastShownAlarmUpdate. The refresh command
 * runs in a fixed order: question, roll-up, storing the record, band refresh. The widget at the
 * end implements the same interface by mapping the names to its own button, label and menu
 * actions.
 */
#include "alarms/ui/alarmband.h"

#include "alarms/alarmrollup.h"
#include "alarms/alarmstatus.h"
#include "alarms/ui/alarmwindows.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/drawing.h"
#include "common/messages.h"
#include "common/ui/frmP.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/ui/hierarchytreewidget.h"
#include "common/programicons.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>

namespace {

// These names address the tools in the installed control, and the stand-alone widget also uses
// them as object names, so a change here must match the names in the command bar.
const QString kBand = QStringLiteral("bandToolAlarm");
const QString kPopup = QStringLiteral("popDataBase");
const QString kRefresh = QStringLiteral("butARefresh");
const QString kDate = QStringLiteral("lblADate");
const QString kPopupRefresh = QStringLiteral("butDARefresh");
const QString kPopupSeparator = QStringLiteral("Tool163");

// Not owned: whoever installs a control must install null or another one before destroying it.
AlarmBandControl *g_control = nullptr;

// Shows the hourglass for the lifetime of a scope, so early returns and exceptions restore the
// cursor too. It cannot be copied, because a copy would restore the cursor twice.
class WaitCursor
{
public:
    WaitCursor()
    {
        // Override cursors need a QApplication. Under a plain QCoreApplication nothing is set, and
        // m_set then keeps the destructor from restoring a cursor that was never pushed.
        if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr) {
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_set = true;
        }
    }
    ~WaitCursor()
    {
        if (m_set)
            QApplication::restoreOverrideCursor();
    }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    bool m_set = false;
};

} // namespace

void SetAlarmBandControl(AlarmBandControl *control)
{
    g_control = control;
}

AlarmBandControl *TheAlarmBandControl()
{
    return g_control;
}

void RefreshAlarmStatusBand(DbConnection &connection)
{
    // The optional members of the state are tested one by one below; an unset one leaves that part
    // of the band as it was.
    const AlarmBandState state =
        ComputeAlarmBandState(connection, CurrentDatabase.IsOpen, GraphViewActive, AlarmStatusEnableSetting());
    AlarmBandControl *bar = g_control;
    if (bar != nullptr) {
        if (state.BandShown)
            bar->ShowBand(kBand, *state.BandShown);
        bar->SetEnabled(kBand, kRefresh, state.RefreshEnabled);
        if (state.RefreshPressed)
            bar->SetChecked(kBand, kRefresh, *state.RefreshPressed);
        if (state.RefreshToolTip)
            bar->SetToolTip(kBand, kRefresh, *state.RefreshToolTip);
        if (state.DateEnabled)
            bar->SetEnabled(kBand, kDate, *state.DateEnabled);
        if (state.DateText)
            bar->SetCaption(kBand, kDate, *state.DateText);
    }
    // Runs without an installed band as well. The new value is stored before the redraw, so a
    // refresh that happens during the redraw does not start another one for the same roll-up.
    if (state.RecordRead && state.LastUpdate != LastShownAlarmUpdate) {
        LastShownAlarmUpdate = state.LastUpdate;
        RefreshAlarmIconsInForms();
    }
    // The pop-up copies what the band itself reports, so this has to follow the writes above; done
    // earlier, it would mirror the previous state.
    if (bar != nullptr) {
        const bool shown = bar->IsBandShown(kBand);
        bar->SetEnabled(kPopup, kPopupRefresh, bar->IsEnabled(kBand, kRefresh));
        bar->SetChecked(kPopup, kPopupRefresh, bar->IsChecked(kBand, kRefresh));
        bar->SetVisible(kPopup, kPopupRefresh, shown);
        bar->SetVisible(kPopup, kPopupSeparator, shown);
        bar->RecalcLayout();
    }
}

void RefreshAlarmIconsInForms()
{
    if (!CurrentDatabase.IsOpen)
        return;
    QList<QWidget *> windows = OpenWindows();
    // Top-level widgets exist only under a QApplication; without one, just the registered windows
    // are searched.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr)
        windows += QApplication::topLevelWidgets();
    // A registered window can also be a top-level window or lie inside one, so the same tree may
    // be found twice; the set keeps it from being redrawn twice.
    QSet<QTreeWidget *> done;
    // The trees are collected first and redrawn afterwards. A QPointer turns null if its tree is
    // destroyed in between, and the loop below then skips it.
    QList<QPointer<QTreeWidget>> trees;
    for (QWidget *window : std::as_const(windows)) {
        if (window == nullptr)
            continue;
        // findChildren returns descendants only, so a window that is itself a tree is added by
        // hand.
        QList<QTreeWidget *> found = window->findChildren<QTreeWidget *>();
        if (auto *self = qobject_cast<QTreeWidget *>(window))
            found.prepend(self);
        for (QTreeWidget *tree : std::as_const(found)) {
            if (!done.contains(tree)) {
                done.insert(tree);
                trees << tree;
            }
        }
    }
    for (const QPointer<QTreeWidget> &tree : std::as_const(trees)) {
        if (tree)
            SetTreeAlarmIcons(*CurrentDatabase.Connection, tree);
    }
}

std::function<bool(const QString &title, const QString &question)> &AlarmUpdateQuestion()
{
    // Returned by reference, so assigning to the result replaces the question for the whole
    // program. An empty function counts as No in AskUpdateAlarmStatus.
    static std::function<bool(const QString &, const QString &)> question = [](const QString &title,
                                                                               const QString &text) {
        QWidget *owner = nullptr;
        // With no opener, or an owner that is not a widget, the owner stays null and the message
        // box opens without a parent.
        if (WindowOpener *opener = TheWindowOpener())
            owner = qobject_cast<QWidget *>(opener->OwnerWindow());
        return QMessageBox::question(owner, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
            == QMessageBox::Yes;
    };
    return question;
}

bool AskUpdateAlarmStatus()
{
    const QString question = GetMessageText(QStringLiteral("Update alarms in database now?"), 4017);
    const QString title = GetMessageText(QStringLiteral("Update alarm status"), 4018);
    auto &ask = AlarmUpdateQuestion();
    if (!ask || !ask(title, question))
        return false;
    // Tested after the question, because the message box runs its own event loop and the database
    // may have been closed meanwhile.
    if (!CurrentDatabase.IsOpen)
        return false;
    DbConnection &db = *CurrentDatabase.Connection;
    bool complete = false;
    {
        // The inner block ends the hourglass before the band is refreshed.
        WaitCursor wait;
        complete = UpdateAlarmsStatus(db);
        // Only a complete roll-up is recorded as fresh; after a stopped one this write would hide
        // that the states are out of date.
        if (complete)
            StoreAlarmStatus(db, false);
    }
    // A stopped roll-up has marked the record stale; the band shows that too.
    RefreshAlarmStatusBand(db);
    return complete;
}

namespace {

// The alarm status of the current database, as other subsystems reach it.
class CurrentDatabaseAlarmStatus : public AlarmStatusService
{
public:
    bool MarkAlarmStatusStale() override
    {
        if (!CurrentDatabase.IsOpen || !CurrentDatabase.Connection)
            return false;
        // The leading :: picks the free function, which the member of the same name hides here.
        return ::MarkAlarmStatusStale(*CurrentDatabase.Connection);
    }
    void RefreshAlarmStatusBand() override
    {
        // No test of IsOpen: the free function passes that flag to ComputeAlarmBandState itself,
        // so a closed database still gets its band state.
        if (CurrentDatabase.Connection)
            ::RefreshAlarmStatusBand(*CurrentDatabase.Connection);
    }
};

} // namespace

void RegisterAlarmCommands()
{
    // Static, so the address handed to ProvideService stays valid after this function returns.
    static CurrentDatabaseAlarmStatus service;
    ProvideService<AlarmStatusService>(&service);
    ProvideAlarmWindows();
    RegisterCommand(QStringLiteral("AskUpdateAlarmStatus"), std::function<void()>([] { AskUpdateAlarmStatus(); }));
}

void InstallStatusBarRollUpProgress(QStatusBar *statusBar)
{
    SetDatabaseBusyHost(statusBar);
    if (statusBar == nullptr) {
        // Empty hooks replace the earlier ones, so later roll-ups no longer report to a status bar
        // that is gone.
        SetDefaultAlarmRollUpHooks(AlarmRollUpHooks());
        return;
    }
    AlarmRollUpHooks hooks;
    hooks.ShowBusy = [](bool shown) {
        ShowDatabaseBusy(shown);
        // Lets the indicator appear or vanish at once, since the roll-up may keep the event loop
        // from running for a while.
        if (QCoreApplication::instance() != nullptr)
            QCoreApplication::processEvents();
    };
    hooks.Progress = [](float fraction, const QString &text) { DrawDatabaseProgress(fraction, text, RGB(0, 0, 192)); };
    hooks.ProcessEvents = [] { QCoreApplication::processEvents(); };
    SetDefaultAlarmRollUpHooks(hooks);
}

// ---------------------------------------------------------------- stand-alone band

AlarmBandWidget::AlarmBandWidget(QWidget *parent) : QWidget(parent)
{
    setObjectName(kBand);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    m_refresh = new QToolButton(this);
    m_refresh->setObjectName(kRefresh);
    m_refresh->setCheckable(true);
    m_refresh->setIcon(ProgramIcon(QStringLiteral("view-refresh")));
    m_date = new QLabel(this);
    m_date->setObjectName(kDate);
    layout->addWidget(m_refresh);
    layout->addWidget(m_date);

    m_popup = new QMenu(this);
    m_popup->setObjectName(kPopup);
    m_popupRefresh = m_popup->addAction(GetMessageText(QStringLiteral("Update alarm status"), 4018));
    m_popupRefresh->setObjectName(kPopupRefresh);
    m_popupRefresh->setCheckable(true);
    m_popupSeparator = m_popup->addSeparator();
    m_popupSeparator->setObjectName(kPopupSeparator);

    // The button's pressed state is the record's; a click only asks.
    connect(m_refresh, &QToolButton::clicked, this, [this](bool) {
        // Qt has already toggled the checkable button when clicked arrives, so inverting it
        // restores the old state: pressed becomes released by the click and pressed again here.
        // Only RefreshAlarmStatusBand then changes it. setChecked does not emit clicked, so this
        // does not call itself.
        m_refresh->setChecked(!m_refresh->isChecked());
        AskUpdateAlarmStatus();
    });
    connect(m_popupRefresh, &QAction::triggered, this, [this](bool) {
        // Same reversal for the menu action; setChecked emits toggled but not triggered.
        m_popupRefresh->setChecked(!m_popupRefresh->isChecked());
        AskUpdateAlarmStatus();
    });
}

QWidget *AlarmBandWidget::ToolWidget(const QString &band, const QString &tool) const
{
    // Names compare without regard to case. Another band or an unknown tool gives null, which the
    // callers treat as nothing to do.
    if (band.compare(kBand, Qt::CaseInsensitive) != 0)
        return nullptr;
    if (tool.compare(kRefresh, Qt::CaseInsensitive) == 0)
        return m_refresh;
    if (tool.compare(kDate, Qt::CaseInsensitive) == 0)
        return m_date;
    return nullptr;
}

void AlarmBandWidget::ShowBand(const QString &band, bool shown)
{
    if (band.compare(kBand, Qt::CaseInsensitive) != 0)
        return;
    // Kept apart from the widget's visibility, because isVisible() is also false while a parent
    // window is hidden.
    m_bandShown = shown;
    setVisible(shown);
}

bool AlarmBandWidget::IsBandShown(const QString &band) const
{
    return band.compare(kBand, Qt::CaseInsensitive) == 0 && m_bandShown;
}

void AlarmBandWidget::SetCaption(const QString &band, const QString &tool, const QString &caption)
{
    if (ToolWidget(band, tool) == m_date)
        m_date->setText(caption);
}

void AlarmBandWidget::SetToolTip(const QString &band, const QString &tool, const QString &toolTip)
{
    if (QWidget *w = ToolWidget(band, tool))
        w->setToolTip(toolTip);
}

void AlarmBandWidget::SetVisible(const QString &band, const QString &tool, bool visible)
{
    if (band.compare(kPopup, Qt::CaseInsensitive) == 0) {
        if (tool.compare(kPopupRefresh, Qt::CaseInsensitive) == 0)
            m_popupRefresh->setVisible(visible);
        else if (tool.compare(kPopupSeparator, Qt::CaseInsensitive) == 0)
            m_popupSeparator->setVisible(visible);
        // The pop-up's tools are actions, not widgets, so ToolWidget cannot find them and this
        // branch ends here even for an unknown tool.
        return;
    }
    if (QWidget *w = ToolWidget(band, tool))
        w->setVisible(visible);
}

bool AlarmBandWidget::IsEnabled(const QString &band, const QString &tool) const
{
    if (band.compare(kPopup, Qt::CaseInsensitive) == 0 && tool.compare(kPopupRefresh, Qt::CaseInsensitive) == 0)
        return m_popupRefresh->isEnabled();
    const QWidget *w = ToolWidget(band, tool);
    // An unknown tool reports disabled. A widget also reports disabled while a parent of it is
    // disabled.
    return w != nullptr && w->isEnabled();
}

void AlarmBandWidget::SetEnabled(const QString &band, const QString &tool, bool enabled)
{
    if (band.compare(kPopup, Qt::CaseInsensitive) == 0) {
        if (tool.compare(kPopupRefresh, Qt::CaseInsensitive) == 0)
            m_popupRefresh->setEnabled(enabled);
        return;
    }
    if (QWidget *w = ToolWidget(band, tool))
        w->setEnabled(enabled);
}

bool AlarmBandWidget::IsChecked(const QString &band, const QString &tool) const
{
    if (band.compare(kPopup, Qt::CaseInsensitive) == 0 && tool.compare(kPopupRefresh, Qt::CaseInsensitive) == 0)
        return m_popupRefresh->isChecked();
    // The date label has no checked state, so anything but the refresh button reports false.
    return ToolWidget(band, tool) == m_refresh && m_refresh->isChecked();
}

void AlarmBandWidget::SetChecked(const QString &band, const QString &tool, bool checked)
{
    if (band.compare(kPopup, Qt::CaseInsensitive) == 0) {
        if (tool.compare(kPopupRefresh, Qt::CaseInsensitive) == 0)
            m_popupRefresh->setChecked(checked);
        return;
    }
    if (ToolWidget(band, tool) == m_refresh)
        m_refresh->setChecked(checked);
}

void AlarmBandWidget::RecalcLayout()
{
    // Applies the layout now instead of waiting for the event loop to process the pending request.
    if (layout() != nullptr)
        layout()->activate();
    update();
}
