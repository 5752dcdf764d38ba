/*
 * Opens trend windows and connects the main window's trend commands to whichever child window is
 * active. Commands reach the main window through TheWindowOpener, and look up their target windows
 * each time they run, so nothing here keeps a window pointer between calls. Commands that spread
 * scales or plot settings to other windows pick them with LinkLevelReaches, which reads the shared
 * TrendLinkLevel. Menus and tools are found by object name under the owner window, and a name that
 * is not found is passed over.
 */
#include "trend/ui/trendwindows.h"
#include "trend/ui/measurementlistwindows.h"

#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/usersettings.h"
#include "common/ui/windowregistry.h"
#include "common/windowopener.h"
#include "database/ui/frmPictView.h"
#include "spectrum/ui/frmspectru.h"
#include "trend/ui/frmselcolor.h"
#include "trend/ui/frmtrend.h"
#include "trend/ui/frmtrendspecview.h"
#include "trend/ui/machinespreadsheets.h"
#include "trend/ui/runoutwindows.h"
#include "trend/ui/waterfallwindows.h"

#include <QAction>
#include <QCoreApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

QObject *TrendwindowsOwner()
{
    WindowOpener *o = TheWindowOpener();
    return o ? o->OwnerWindow() : nullptr;
}

// Actions of the same name can sit in several bands, so the one attached to an object named `band`
// is preferred. If none is attached there, the first action of that name is used, which means a
// wrong band name can still return a tool.
QAction *FindTool(const QString &band, const QString &tool)
{
    QObject *owner = TrendwindowsOwner();
    if (!owner)
        return nullptr;
    const QList<QAction *> actions = owner->findChildren<QAction *>(tool);
    for (QAction *a : actions) {
        for (QObject *o : a->associatedObjects()) {
            if (o->objectName() == band)
                return a;
        }
    }
    return actions.isEmpty() ? nullptr : actions.first();
}

QWidget *TrendwindowsActiveChild()
{
    WindowOpener *o = TheWindowOpener();
    return o ? qobject_cast<QWidget *>(o->ActiveChildWindow()) : nullptr;
}

// The trend windows that TrendLinkLevel reaches from `from` (it included).
QList<frmTrend *> LinkedTrends(frmTrend *from)
{
    // At levels 0 to 2 the starting window matches itself and is in the list; at any other level
    // the list is empty, without even `from`.
    QList<frmTrend *> result;
    for (frmTrend *t : OpenWindowsOf<frmTrend>()) {
        if (LinkLevelReaches(from->MachineID(), from->PointID(), t->MachineID(), t->PointID()))
            result.append(t);
    }
    return result;
}

// A manual-entry trend window draws one plot: the manual-entry trend windows
// that TrendLinkLevel reaches from `front` take its grid and alarm-limit
// display. Nothing when `front` is no manual-entry trend window.
void ApplySameManualTrendPlots(QWidget *front)
{
    const TrendDisplayOptions *shown = As<TrendDisplayOptions>(front);
    const TrendLinkKeys *from = As<TrendLinkKeys>(front);
    if (!IsChildWindowOfKind(front, ChildWindowKind::ManualEntryTrend) || !shown || !from)
        return;
    // Read once from the front window; the loop then copies these values and leaves `front` itself
    // out.
    const bool grid = shown->ShowGrid(), alarm = shown->ShowAlarm();
    for (QWidget *w : OpenWindowsOfKind(ChildWindowKind::ManualEntryTrend)) {
        const TrendLinkKeys *keys = As<TrendLinkKeys>(w);
        TrendDisplayOptions *display = As<TrendDisplayOptions>(w);
        if (w == front || !keys || !display)
            continue;
        if (!LinkLevelReaches(from->MachineID(), from->PointID(), keys->MachineID(), keys->PointID()))
            continue;
        // Setters are called only where the value differs, so windows that already agree are left
        // alone.
        if (display->ShowGrid() != grid)
            display->setShowGrid(grid);
        if (display->ShowAlarm() != alarm)
            display->setShowAlarm(alarm);
    }
}

void ToggleSwitch(const QString &tool, const FlagKey &key)
{
    // The new state comes from the saved setting, not from the tool's check mark, so the switch
    // still works when the tool is not found.
    const bool on = !UserSettings::Instance().Get(key);
    SetBandToolState(QStringLiteral("popTAparence"), tool, BandToolState::Checked, on);
    UserSettings::Instance().Set(key, on);
}

void SetLinkLevel(int level)
{
    // Takes effect at the next LinkLevelReaches call; the setting is stored as well, but no open
    // window is changed here.
    TrendLinkLevel = level;
    UserSettings::Instance().Set(UserKey::TrendLinkLevel, level);
}

} // namespace

bool LinkLevelReaches(qint32 fromMachine, qint32 fromPoint, qint32 machine, qint32 point)
{
    // From machine 7, point 12: level 1 reaches all points of machine 7 and ignores the point,
    // level 2 reaches windows of point 12 and does not compare the machine.
    switch (TrendLinkLevel) {
    case 0: return true;
    case 1: return machine == fromMachine;
    case 2: return point == fromPoint;
    default: return false;
    }
}

frmTrend *OpenTrendWindow(qint32 directionId, double cursorDate, int tipDesen)
{
    auto *w = new frmTrend;
    w->setDirectionID(directionId);
    // The layout goes in before RefreshTREND loads the window, the cursor date after it. A
    // negative layout or a date of 0 or less leaves the window's own value.
    if (tipDesen >= 0)
        w->setTipDesen(tipDesen);
    w->RefreshTREND();
    if (cursorDate > 0)
        w->setCursorDate(cursorDate);
    if (WindowOpener *o = TheWindowOpener())
        o->ShowAsChildWindow(w);
    else
        w->show();
    return w;
}

void SetBandToolState(const QString &band, const QString &tool, BandToolState state, bool on)
{
    QAction *a = FindTool(band, tool);
    if (!a)
        return;
    switch (state) {
    case BandToolState::Enabled: a->setEnabled(on); break;
    case BandToolState::Checked:
        // QAction ignores setChecked while it is not checkable, so this has to come first.
        a->setCheckable(true);
        a->setChecked(on);
        break;
    case BandToolState::Visible: a->setVisible(on); break;
    }
}

bool BandToolChecked(const QString &band, const QString &tool)
{
    QAction *a = FindTool(band, tool);
    // A tool that is not found counts as unchecked.
    return a && a->isChecked();
}

int WindowsKey(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    default: return qtKey;
    }
}

void PopupBand(const QString &band)
{
    if (QObject *owner = TrendwindowsOwner()) {
        // The band is a QMenu whose object name is the band name, searched at any depth below the
        // owner; without one nothing pops up.
        if (auto *menu = owner->findChild<QMenu *>(band))
            menu->popup(QCursor::pos());
    }
}

void CloseTrendToolWindows()
{
    UnloadServingWindows(ServingWindowKind::TextEditor);
    UnloadServingWindows(ServingWindowKind::Notepad);
    // Cleared together with closing the editor, so the flag does not claim a description that is
    // no longer on screen.
    DescriptionShown = false;
    CloseColourDialog(ColourDialogKind::Trend);
}

static QWidget *TrendwindowsFrame(QWidget *window)
{
    // Inside the MDI area the QMdiSubWindow carries the title bar and border. Moving the inner
    // widget would only shift it within that frame, so position and size are taken from and given
    // to the frame. A window shown on its own is its own frame.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget()))
        return sub;
    return window;
}

void PlaceChildWindow(QWidget *window, int left, int top, int width, int height)
{
    if (window)
        TrendwindowsFrame(window)->setGeometry(left, top, width, height);
}

QRect ChildWindowRect(QWidget *window)
{
    // Measures the same frame that PlaceChildWindow moves, so a rectangle read here can be passed
    // back there. A null window gives a null rectangle.
    return window ? TrendwindowsFrame(window)->geometry() : QRect();
}

void CloseListCompanionWindows(QWidget *list)
{
    // Hiding and then processing events takes the list off the screen before the slower closing
    // and redrawing below. Pending events run inside this call, so other handlers may execute
    // before it goes on.
    list->hide();
    QCoreApplication::processEvents();
    // Unlike CloseTrendToolWindows, this leaves the notepad and the colour dialog open.
    UnloadServingWindows(ServingWindowKind::TextEditor);
    UnloadWindowsOf<frmPictView>();
    DescriptionShown = false;
    if (WindowOpener *opener = TheWindowOpener())
        opener->RefreshAllForms();
}

void RegisterTrendCommands()
{
    // The measurement list, spreadsheet, waterfall and run-out commands are registered from here
    // too, so one call covers them all. The handlers capture nothing and may be registered before
    // any child window exists.
    RegisterMeasurementListCommands();
    RegisterMachineSpreadsheets();
    RegisterCommand(QStringLiteral("ShowTrendWindow"),
                    [](const CommandArgument &a) { OpenTrendWindow(a.number); });
    RegisterCommand(QStringLiteral("ShowTrendOfSpectrum"), std::function<void()>([] {
                        auto *s = qobject_cast<frmSpectru *>(TrendwindowsActiveChild());
                        if (s == nullptr)
                            return;
                        // An open trend window of the direction comes to the front.
                        for (frmTrend *t : OpenWindowsOf<frmTrend>()) {
                            // The first open window of the direction takes the spectrum's date as
                            // its cursor date and ends the command; further windows of that
                            // direction keep their cursors. A new window is opened only when the
                            // loop finds none.
                            if (t->DirectionID() != s->DirectionID())
                                continue;
                            t->setCursorDate(s->DateStorage());
                            if (WindowOpener *o = TheWindowOpener())
                                o->ShowAsChildWindow(t);
                            else
                                t->show();
                            t->setFocus();
                            return;
                        }
                        OpenTrendWindow(s->DirectionID(), s->DateStorage());
                    }));
    RegisterCommand(QStringLiteral("ToggleTrendGrid"), std::function<void()>([] {
                        QWidget *w = TrendwindowsActiveChild();
                        if (auto *t = qobject_cast<frmTrend *>(w)) {
                            // A frmTrend is redrawn explicitly after the change, while other trend
                            // kinds just get the setter call.
                            t->setShowGrid(!t->ShowGrid());
                            t->DrawGraph(0);
                        } else if (TrendDisplayOptions *o = As<TrendDisplayOptions>(w)) {
                            o->setShowGrid(!o->ShowGrid());
                        }
                    }));
    RegisterCommand(QStringLiteral("ToggleTrendAlarmLimits"), std::function<void()>([] {
                        QWidget *w = TrendwindowsActiveChild();
                        if (auto *t = qobject_cast<frmTrend *>(w)) {
                            // The new state is the opposite of the active window's and goes to all
                            // trend windows, whatever the link level. If the active one is off and
                            // another is on, both end up on, so mixed states become equal instead
                            // of swapping.
                            const bool on = !t->ShowAlarm();
                            for (frmTrend *o : OpenWindowsOf<frmTrend>())
                                o->setShowAlarm(on);
                        } else if (const TrendDisplayOptions *options = As<TrendDisplayOptions>(w)) {
                            // Every open window of the same kind follows.
                            const bool on = !options->ShowAlarm();
                            const ChildWindowOfKind *kind = As<ChildWindowOfKind>(w);
                            // A window that does not tell its kind is the only one in the list and
                            // switches alone.
                            const QList<QWidget *> same =
                                kind != nullptr ? OpenWindowsOfKind(kind->ChildKind()) : QList<QWidget *>{w};
                            for (QWidget *o : same) {
                                if (TrendDisplayOptions *follows = As<TrendDisplayOptions>(o))
                                    follows->setShowAlarm(on);
                            }
                        }
                    }));
    RegisterCommand(QStringLiteral("ApplySameTrendScales"), std::function<void()>([] {
                        auto *t = qobject_cast<frmTrend *>(TrendwindowsActiveChild());
                        if (!t)
                            return;
                        // The ranges are copied before the loop because the active window is
                        // normally among the linked ones and is set again too.
                        const float rms = t->GetRangeYRMS(), bc = t->GetRangeYBC(), env = t->GetRangeYENV();
                        for (frmTrend *o : LinkedTrends(t)) {
                            o->setGetRangeYRMS(rms);
                            o->setGetRangeYBC(bc);
                            o->setGetRangeYENV(env);
                            // All three ranges are in place before the RMS, BC and ENV plots are
                            // drawn.
                            o->DrawRMS(0);
                            o->DrawBC(0);
                            o->DrawENV(0);
                        }
                    }));
    RegisterCommand(QStringLiteral("ApplySameTrendPlots"), std::function<void()>([] {
                        QWidget *front = TrendwindowsActiveChild();
                        auto *t = qobject_cast<frmTrend *>(front);
                        // The active window may be a manual-entry trend, which has no layout to
                        // copy; its grid and alarm display are spread instead, and any other kind
                        // of window is ignored there.
                        if (!t) {
                            ApplySameManualTrendPlots(front);
                            return;
                        }
                        // Layout and active graph are read first, then given to each linked
                        // window, with no draw call here.
                        const int tip = t->TipDesen();
                        const quint8 active = t->GraphActive();
                        for (frmTrend *o : LinkedTrends(t)) {
                            o->setTipDesen(tip);
                            o->setGraphActive(active);
                        }
                    }));
    RegisterCommand(QStringLiteral("ToggleTrendSameCursor"), std::function<void()>([] {
                        ToggleSwitch(QStringLiteral("butTSincroCursor"), UserKey::TrendSincroCursor);
                    }));
    RegisterCommand(QStringLiteral("ToggleTrendSamePlot"), std::function<void()>([] {
                        ToggleSwitch(QStringLiteral("butTSyncroPlot"), UserKey::TrendSincroPlot);
                    }));
    // The numbers 0, 1 and 2 are the cases of LinkLevelReaches and must stay in step with it.
    RegisterCommand(QStringLiteral("SetTrendLinkAll"), std::function<void()>([] { SetLinkLevel(0); }));
    RegisterCommand(QStringLiteral("SetTrendLinkMachine"), std::function<void()>([] { SetLinkLevel(1); }));
    RegisterCommand(QStringLiteral("SetTrendLinkPoint"), std::function<void()>([] { SetLinkLevel(2); }));
    RegisterCommand(QStringLiteral("ShowSpectrumColorDialog"),
                    std::function<void()>([] { ShowColourDialog(ColourDialogKind::Spectrum); }));
    RegisterCommand(QStringLiteral("ShowTrendColorDialog"), std::function<void()>([] {
                        QWidget *w = TrendwindowsActiveChild();
                        // The dialog follows the kind of the active window; with another kind in
                        // front, no dialog opens.
                        if (IsChildWindowOfKind(w, ChildWindowKind::ManualEntryTrend))
                            ShowColourDialog(ColourDialogKind::ManualEntryTrend);
                        else if (IsChildWindowOfKind(w, ChildWindowKind::Trend))
                            ShowColourDialog(ColourDialogKind::Trend);
                        else if (IsChildWindowOfKind(w, ChildWindowKind::BandTrend))
                            ShowColourDialog(ColourDialogKind::BandTrend);
                    }));
    RegisterCommand(QStringLiteral("ShowMachinePlots"), std::function<void()>([] { ShowTrendSpecView(); }));
    RegisterWaterfallCommands();
    RegisterRunOutCommands();
}
