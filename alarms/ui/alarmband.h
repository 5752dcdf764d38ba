#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DbConnection;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QToolButton;

// The alarm band of the main window and its refresh command.
//
// The band is band "bandToolAlarm" with the tools "butARefresh" (a button
// with a pressed state: pressed while the stored states are up to date) and
// "lblADate" (the date of the last recorded roll-up); the database pop-up
// "popDataBase" mirrors the button in "butDARefresh" and shows it and its
// separator "Tool163" only while the band is shown. The band is reached
// through AlarmBandControl by band and tool name: the main window installs
// its command bar there; AlarmBandWidget is a stand-alone band of its own.

class AlarmBandControl
{
public:
    virtual ~AlarmBandControl() = default;
    virtual void ShowBand(const QString &band, bool shown) = 0;
    virtual bool IsBandShown(const QString &band) const = 0;
    virtual void SetCaption(const QString &band, const QString &tool, const QString &caption) = 0;
    virtual void SetToolTip(const QString &band, const QString &tool, const QString &toolTip) = 0;
    virtual void SetVisible(const QString &band, const QString &tool, bool visible) = 0;
    virtual bool IsEnabled(const QString &band, const QString &tool) const = 0;
    virtual void SetEnabled(const QString &band, const QString &tool, bool enabled) = 0;
    virtual bool IsChecked(const QString &band, const QString &tool) const = 0;
    virtual void SetChecked(const QString &band, const QString &tool, bool checked) = 0;
    virtual void RecalcLayout() = 0;
};

// Installs the band the refresh writes to (null: none; the tree icons are
// still redrawn). The control must outlive its installation.
void SetAlarmBandControl(AlarmBandControl *control);
AlarmBandControl *TheAlarmBandControl();

// An AlarmBandControl over any command bar that offers these operations by
// band and tool name (the main window's CommandBar).
template <typename Bar>
class AlarmBandOn : public AlarmBandControl
{
public:
    explicit AlarmBandOn(Bar &bar) : m_bar(bar) {}
    void ShowBand(const QString &band, bool shown) override { m_bar.ShowBand(band, shown); }
    bool IsBandShown(const QString &band) const override { return m_bar.IsBandShown(band); }
    void SetCaption(const QString &band, const QString &tool, const QString &caption) override
    {
        m_bar.SetCaption(band, tool, caption);
    }
    void SetToolTip(const QString &band, const QString &tool, const QString &toolTip) override
    {
        m_bar.SetToolTip(band, tool, toolTip);
    }
    void SetVisible(const QString &band, const QString &tool, bool visible) override { m_bar.SetVisible(band, tool, visible); }
    bool IsEnabled(const QString &band, const QString &tool) const override { return m_bar.IsEnabled(band, tool); }
    void SetEnabled(const QString &band, const QString &tool, bool enabled) override { m_bar.SetEnabled(band, tool, enabled); }
    bool IsChecked(const QString &band, const QString &tool) const override { return m_bar.IsChecked(band, tool); }
    void SetChecked(const QString &band, const QString &tool, bool checked) override { m_bar.SetChecked(band, tool, checked); }
    void RecalcLayout() override { m_bar.RecalcLayout(); }

private:
    Bar &m_bar;
};

// Installs `bar` as the alarm band (one program-wide adapter, replaced by the
// next call). Call UninstallAlarmBand() before the bar goes.
template <typename Bar>
void InstallAlarmBandOn(Bar &bar)
{
    static std::unique_ptr<AlarmBandControl> holder;
    SetAlarmBandControl(nullptr);
    holder = std::make_unique<AlarmBandOn<Bar>>(bar);
    SetAlarmBandControl(holder.get());
}
inline void UninstallAlarmBand()
{
    SetAlarmBandControl(nullptr);
}

// Installs the roll-up's busy indicator in `statusBar` (the progress strip
// frmP through ShowDatabaseBusy, common/ui/frmP.h, which it also hosts):
// while a roll-up runs, a progress bar (DrawProgressBar, blue &HC00000, from
// the left) shows in the status bar, and the hourglass; both go afterwards.
// Null removes the indicator.
void InstallStatusBarRollUpProgress(QStatusBar *statusBar);

// The LastUpdate the band showed last (day serial, 0 at start); the trees
// are redrawn only when the record's LastUpdate differs from it.
inline double LastShownAlarmUpdate = 0;

// Shows the alarm status record of `connection` in the band: nothing read and
// the refresh tool disabled while CurrentDatabase is not open or the
// full-screen graphic view shows; the band hidden while "AlarmStatus"/"Enable"
// is 0; otherwise pressed state, tooltip and date from the record. When a
// newly recorded roll-up is seen, redraws the alarm pictures of every open tree.
void RefreshAlarmStatusBand(DbConnection &connection);

// SetTreeAlarmIcons with CurrentDatabase's connection for every tree view of
// every open window (registered windows and top-level windows with their children).
void RefreshAlarmIconsInForms();

// The question of the refresh command (title, text; true: Yes). Replaceable
// (tests); the default asks with Yes and No, owned by the main window.
std::function<bool(const QString &title, const QString &question)> &AlarmUpdateQuestion();

// The refresh command: asks message 4017 "Update alarms in database now?"
// (title 4018 "Update alarm status"); on Yes rolls the states of
// CurrentDatabase up, records a complete roll-up as fresh and refreshes the
// band. A stopped or failed roll-up leaves the states as they were and the
// record stale, and the band shows that. True when a roll-up completed.
bool AskUpdateAlarmStatus();

// Registers the command "AskUpdateAlarmStatus" (tools "butARefresh" and
// "butDARefresh") and provides the AlarmStatusService (common/capabilities.h) on
// CurrentDatabase's connection: marking the record stale and refreshing the band;
// and the alarm windows (ProvideAlarmWindows, alarmwindows.h).
void RegisterAlarmCommands();

// A stand-alone alarm band: a checkable refresh button and the date label,
// with the pop-up menu "popDataBase" holding "butDARefresh" and "Tool163".
// Clicking either refresh tool runs AskUpdateAlarmStatus.
class AlarmBandWidget : public QWidget, public AlarmBandControl
{
    Q_OBJECT

public:
    explicit AlarmBandWidget(QWidget *parent = nullptr);

    QToolButton *RefreshButton() const { return m_refresh; }
    QLabel *DateLabel() const { return m_date; }
    QMenu *PopupMenu() const { return m_popup; }

    // AlarmBandControl ("bandToolAlarm" and "popDataBase" only)
    void ShowBand(const QString &band, bool shown) override;
    bool IsBandShown(const QString &band) const override;
    void SetCaption(const QString &band, const QString &tool, const QString &caption) override;
    void SetToolTip(const QString &band, const QString &tool, const QString &toolTip) override;
    void SetVisible(const QString &band, const QString &tool, bool visible) override;
    bool IsEnabled(const QString &band, const QString &tool) const override;
    void SetEnabled(const QString &band, const QString &tool, bool enabled) override;
    bool IsChecked(const QString &band, const QString &tool) const override;
    void SetChecked(const QString &band, const QString &tool, bool checked) override;
    void RecalcLayout() override;

private:
    QWidget *ToolWidget(const QString &band, const QString &tool) const;

    QToolButton *m_refresh = nullptr;
    QLabel *m_date = nullptr;
    QMenu *m_popup = nullptr;
    QAction *m_popupRefresh = nullptr;
    QAction *m_popupSeparator = nullptr;
    bool m_bandShown = true;
};
