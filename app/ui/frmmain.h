#pragma once

#include "app/commandbarstate.h"
#include "app/commanddispatch.h"
#include "common/windowopener.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class CommandBar;
class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class frmGap;

// The main window: the multiple-document frame that holds every other window as a
// child window or owns it as a dialog. It carries the command bar, the status band,
// the gap box, the hidden unit and detector menus of the plot windows and the alarm
// timer; it dispatches every tool click by the tool's name, offers RefreshAllForms
// and CloseAllWindows to every window, and ends the program in order after the exit
// question.
//
// The window is created at program start without being loaded; the first use of its
// command bar (ABar2(), UpdateCommandBarState) loads it: captions, display settings,
// gap box, instrument band and the command-bar state.
class frmMain : public QMainWindow, public WindowOpener, public DispatchContext
{
    Q_OBJECT

public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The command bar; the first call loads the main window.
    CommandBar *ABar2();
    bool IsLoaded() const { return m_loaded; }
    QMdiArea *MdiArea() const { return m_mdiArea; }
    frmGap *GapWindow() const { return m_gap; }

    // Shows the frame where it was last closed, maximised the first time.
    void ShowMainWindow();

    // Events.
    void ABar2_ToolClick(const QString &toolName, const QString &toolText = QString());
    void ABar2_TextChange(const QString &toolName, const QString &text);
    void timCKAlarm_Timer();

    // The exit: asks "Exit this program?" (no question while a service pack waits
    // to be installed), and on Yes runs Unload. Returns true when the exit was
    // cancelled (No); the gap box is then put back into its tool.
    bool QueryUnload();
    // Orderly end: saves the window placement, CloseDatabases, stops the alarm
    // timer, closes every window, lets events run half a second, starts the
    // service-pack installer when asked to, and ends the program.
    void Unload();

    // Openers and window commands of the main window itself.
    void ExitProgram() override;
    void ArrangeCascade();
    void ArrangeTileHorizontal();
    void ArrangeTileVertical();
    void ClearAllWindows();
    // Lays the trend and spectrum pairs of the machine-plots launcher out two to the
    // height of the client area: trend windows (IsTrendSpectrum true) in order of
    // NrOrder on the left, 0.48 of the width, each spectrum window (the trend's
    // HwndSpectru, a QObject*) beside its trend with the same size.
    void ArrangeMachinePlots();
    // Before the current database is switched: closes every window except the
    // main window, the gap box, the splash, the database choice and the graphic
    // overview (the quick view first).
    void UnloadWindowsForDatabaseSwitch();
    // The hierarchy-names dialog, modal (the options dialog's "Set" button).
    void ShowHierarchyNames();
    // The translation editor, modal; when the translator chooses to close the
    // program there, the orderly end (Unload) runs without the exit question.
    void ShowTranslateMessages();

    // WindowOpener
    void ShowAbout() override;
    QObject *ActiveChildWindow() const override;
    QObject *ActiveTopLevelWindow() const override;
    void ShowAsChildWindow(QObject *window) override;
    void AddChildWindow(QObject *window) override;
    void RefreshAllForms() override;
    void CloseAllWindows() override;
    void UpdateCommandBarState() override;
    QObject *OwnerWindow() const override;
    CommandBarControl *CommandTools() override;
    void PopUpBand(const QString &band) override;
    // Disables the tools of a pop-up band (and of its sub-menus) that the
    // command bar's availability rule refuses now; PopUpBand does this first.
    void PreparePopupBand(const QString &band);
    void Arrange(int arrangement) override;
    void CheckWindowTools(CheckingWindow window, bool checked) override;
    void UpdateSpectrumTools(const QObject *spectrum) override;

    // DispatchContext
    void SaveLastKey(const QString &group, const QString &toolName) override;
    void ClickButtonLast(const QString &toolName) override;

    // The hidden pop-up menus of units and detectors the plot windows show.
    QMenu *mnuSpecUnitMM = nullptr;
    QMenu *mnuSpectUnitIN = nullptr;
    QMenu *mnuAverage = nullptr;
    QMenu *mnuEnvelopeUnit = nullptr;
    QAction *mnuUM = nullptr;
    QAction *mnuMMS = nullptr;
    QAction *mnug = nullptr;
    QAction *mnuMILS = nullptr;
    QAction *mnuINCHS = nullptr;
    QAction *mnuGIN = nullptr;
    QAction *mnuRMS = nullptr;
    QAction *mnuPeak = nullptr;
    QAction *munPP = nullptr;
    QAction *mnuDb = nullptr;
    QAction *mnugEN = nullptr;

    // The alarm timer (1000 ms, running from the load).
    QTimer *timCKAlarm = nullptr;
    // The program's help file (set by the load).
    QString HelpFile;

    // What the exit does outside the window, replaceable (tests):
    // the Yes/No question (true: Yes),
    std::function<bool(const QString &title, const QString &question)> AskYesNo;
    // closing the databases (CloseDatabases),
    std::function<void()> CloseDatabasesRoutine;
    // starting a program without arguments (true when it started),
    std::function<bool(const QString &program)> StartProgram;
    // the signature check of the service pack downloaded into a folder
    // (true: the installer may install it; ServicePackIsSigned by default),
    std::function<bool(const QString &downloadFolder)> InstallerIsTrusted;
    // ending the program,
    std::function<void()> EndProgram;
    // the half-second wait that lets events run,
    std::function<void()> WaitHalfSecond;
    // the facts the command-bar state is computed from.
    std::function<CommandBarInputs()> CommandBarInputsSource;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Load();
    // The frame of child window `widget`, made hidden when it has none yet.
    QMdiSubWindow *ChildWindowFrame(QWidget *widget);
    void RegisterMainCommands();
    void ShowInstrumentBand();
    // One run of the command-bar state; `activation`: it follows a child
    // window's activation.
    // What a child window's activation changes on the command bar
    // (ApplyActiveWindowTools), with the gap box under a spectrum window.
    void FollowActiveChildWindow();
    // Enables the gap box's controls while `window` is a spectrum window
    // showing data, disables them otherwise.
    void EnableGapControls(const QObject *window);

    CommandBar *m_bar = nullptr;
    QMdiArea *m_mdiArea = nullptr;
    frmGap *m_gap = nullptr;
    QObject *m_escapeFilter = nullptr;
    QObject *m_helpKeyFilter = nullptr;
    QElapsedTimer m_lastAlarmRefresh; // LastAlarmRefreshTime; invalid until the first refresh
    bool m_loaded = false;
    bool m_loading = false;
    bool m_unloading = false;
    QStringList m_registeredCommands;
};
