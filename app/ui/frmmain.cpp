#include "app/ui/frmmain.h"

#include "app/commanddispatch.h"
#include "app/commandlayout.h"
#include "app/startup.h"
#include "app/ui/commandbar.h"
#include "app/ui/frmgap.h"
#include "app/ui/frmhierachynames.h"
#include "app/ui/optionscommands.h"
#include "app/ui/frmshowinstrument.h"
#include "app/ui/frmsplash.h"
#include "alarms/ui/alarmband.h"
#include "common/signature.h"
#include "common/capabilities.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programsettings.h"
#include "common/usersettings.h"
#include "common/ui/frmP.h"
#include "common/ui/frmTranslateORV.h"
#include "common/ui/defaultbuttons.h"
#include "common/ui/helppage.h"
#include "common/ui/windowregistry.h"
#include "database/currentdatabase.h"
#include "database/hierarchytree.h"
#include "database/serverupgrade.h"
#include "database/translationtable.h"
#include "database/ui/frmChangeBase.h"
#include "database/ui/frmDatabaseWait.h"
#include "machine/ui/frmDatabaseEdit.h"
#include "views/ui/frmGraphView.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QLayout>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// The smallest child window that shows a plot, a list or a form usefully.
constexpr QSize kFrmmainSmallestChild(240, 140);

// Sizes a new child window's frame around the size the window gave itself, or
// gives it the default size of a child window (about half the width and a
// third of the height of the client area) when it gave itself none or a stub.
void FrmmainSizeNewFrame(QMdiSubWindow *frame, QSize own, QSize client)
{
    QWidget *inner = frame->widget();
    const QStyle *style = frame->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    QStyleOptionTitleBar option;
    option.initFrom(frame);
    option.titleBarFlags = frame->windowFlags();
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, &option, frame);
    const QSize margins(2 * border, title + border);
    const bool given =
        own.isValid() && own.width() >= kFrmmainSmallestChild.width() && own.height() >= kFrmmainSmallestChild.height();
    if (!given) {
        const QSize hint = inner != nullptr ? inner->sizeHint() : QSize();
        own = QSize(std::max({kFrmmainSmallestChild.width(), int(0.48 * client.width()), hint.width()}),
                    std::max({kFrmmainSmallestChild.height(), client.height() / 3, hint.height()}));
    }
    if (inner != nullptr)
        own = own.expandedTo(inner->minimumSize());
    // A window that sized itself by its frame keeps that size as the frame's.
    const bool outer = given && As<SizedByItsFrame>(inner) != nullptr;
    frame->resize(outer ? own.expandedTo(margins + (inner != nullptr ? inner->minimumSize() : QSize()))
                        : own + margins);
}

// Moves (and if need be shrinks) a child window's frame so that it lies inside
// the visible client area `view`; a maximized or minimized frame stays as it is.
void FrmmainKeepFrameInView(QMdiSubWindow *frame, const QRect &view)
{
    if (frame->isMaximized() || frame->isMinimized() || view.width() < kFrmmainSmallestChild.width()
        || view.height() < kFrmmainSmallestChild.height())
        return;
    QRect r = frame->geometry();
    r.setSize(r.size().boundedTo(view.size()));
    if (r.right() > view.right())
        r.moveRight(view.right());
    if (r.bottom() > view.bottom())
        r.moveBottom(view.bottom());
    if (r.left() < view.left())
        r.moveLeft(view.left());
    if (r.top() < view.top())
        r.moveTop(view.top());
    if (r != frame->geometry())
        frame->setGeometry(r);
}

// Escape anywhere in the program asks the running long job to stop.
class EscapeFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape)
            AbortRequested = true;
        return QObject::eventFilter(watched, event);
    }
};

// F1 anywhere in the program opens the help: the page of the window holding
// the focus where it has one, else the contents page. A window that answers
// F1 itself gets the key.
class HelpKeyFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier || widget == nullptr)
            return QObject::eventFilter(watched, event);
        bool answersItself = false;
        const QString page = HelpPageAround(widget, &answersItself);
        if (answersItself)
            return QObject::eventFilter(watched, event);
        if (!key->isAutoRepeat()) {
            if (page.isEmpty())
                RunCommand(QStringLiteral("ShowHelpContents"));
            else
                OpenHelpPage(page);
        }
        return true;
    }
};

void WithWaitCursor(const std::function<void()> &work)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    work();
    QApplication::restoreOverrideCursor();
}

// Shares the client area out in equal bands among the windows that are shown
// and not minimised, in the order they were made: stacked down the area
// (Qt::Vertical) or side by side (Qt::Horizontal).
void TileShownWindows(QMdiArea *mdiArea, Qt::Orientation direction)
{
    QList<QMdiSubWindow *> shown;
    for (QMdiSubWindow *w : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (w->isVisible() && !w->isMinimized())
            shown.append(w);
    }
    if (shown.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    const bool stacked = direction == Qt::Vertical;
    const int band = (stacked ? area.height() : area.width()) / static_cast<int>(shown.size());
    int at = 0;
    for (QMdiSubWindow *w : shown) {
        w->showNormal();
        if (stacked)
            w->setGeometry(0, at, area.width(), band);
        else
            w->setGeometry(at, 0, band, area.height());
        at += band;
    }
}

// Cascades the windows that are shown and not minimised, in the order they
// were made, each at two thirds of the client area (within its own minimum
// and maximum size), every one a title bar lower and to the right of the one
// before. When the windows do not fit in one run down the area, they go in
// several runs from the top, each run moved right by an equal share of the
// room left, so every title bar stays in sight. The active window comes last,
// in front, and stays active.
void CascadeShownWindows(QMdiArea *mdiArea)
{
    QList<QMdiSubWindow *> shown;
    QMdiSubWindow *active = mdiArea->activeSubWindow();
    for (QMdiSubWindow *w : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (w->isVisible() && !w->isMinimized() && w != active)
            shown.append(w);
    }
    if (active != nullptr && active->isVisible() && !active->isMinimized())
        shown.append(active);
    if (shown.isEmpty())
        return;
    const QRect area = mdiArea->viewport()->rect();
    QMdiSubWindow *first = shown.first();
    QStyleOptionTitleBar option;
    option.initFrom(first);
    const int step = std::max(8, first->style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, first)
                                     + first->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, &option, first));
    const QSize wanted(area.width() * 2 / 3, area.height() * 2 / 3);
    const int count = static_cast<int>(shown.size());
    const int perRun = std::max(1, (area.height() - wanted.height()) / step + 1);
    const int runs = (count + perRun - 1) / perRun;
    const int room = area.width() - wanted.width() - (std::min(count, perRun) - 1) * step;
    const int shift = runs > 1 ? std::max(0, room / (runs - 1)) : 0;
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow *w = shown[i];
        w->showNormal();
        const QSize size = wanted.expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
        const int k = i % perRun;
        QPoint at((i / perRun) * shift + k * step, k * step);
        at.setX(std::max(0, std::min(at.x(), area.width() - size.width())));
        at.setY(std::max(0, std::min(at.y(), area.height() - size.height())));
        w->setGeometry(QRect(at, size));
        w->raise();
    }
    if (active != nullptr && shown.contains(active))
        mdiArea->setActiveSubWindow(active);
}
} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Orvanta"));
    resize(1024, 720);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MDIArea"));
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // The tools that act on the active window follow it.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this] {
        if (m_loaded && !m_unloading)
            FollowActiveChildWindow();
    });

    m_bar = new CommandBar(this);
    m_bar->SetMdiArea(m_mdiArea);
    connect(m_bar, &CommandBar::toolClicked, this,
            [this](const QString &band, const QString &tool) { ABar2_ToolClick(tool, m_bar->Text(band, tool)); });
    connect(m_bar, &CommandBar::toolTextChanged, this,
            [this](const QString &, const QString &tool, const QString &text) { ABar2_TextChange(tool, text); });

    m_gap = new frmGap(this);

    // The unit and detector menus the plot windows pop up; their items are
    // plot-window commands.
    auto menu = [this](const char *name, const char *title) {
        auto *m = new QMenu(QString::fromLatin1(title), this);
        m->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto item = [this](QMenu *m, const char *name, const char *caption) {
        QAction *a = m->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        const QString routine = QString::fromLatin1(name);
        connect(a, &QAction::triggered, this, [routine] { RunCommand(routine); });
        return a;
    };
    mnuSpecUnitMM = menu("mnuSpecUnitMM", "SpecUnitMetric");
    mnuUM = item(mnuSpecUnitMM, "mnuUM", "um");
    mnuMMS = item(mnuSpecUnitMM, "mnuMMS", "mm/s");
    mnug = item(mnuSpecUnitMM, "mnug", "g");
    mnuSpectUnitIN = menu("mnuSpectUnitIN", "SpecUnitIN");
    mnuMILS = item(mnuSpectUnitIN, "mnuMILS", "mils");
    mnuINCHS = item(mnuSpectUnitIN, "mnuINCHS", "inch/s");
    mnuGIN = item(mnuSpectUnitIN, "mnuGIN", "g");
    mnuAverage = menu("mnuAverage", "Average");
    mnuRMS = item(mnuAverage, "mnuRMS", "RMS");
    mnuPeak = item(mnuAverage, "mnuPeak", "Peak");
    munPP = item(mnuAverage, "munPP", "P-P");
    mnuEnvelopeUnit = menu("mnuEnvelopeUnit", "EnvelopeUnit");
    mnuDb = item(mnuEnvelopeUnit, "mnuDb", "dB");
    mnugEN = item(mnuEnvelopeUnit, "mnugEN", "gEN");

    timCKAlarm = new QTimer(this);
    timCKAlarm->setInterval(1000);
    connect(timCKAlarm, &QTimer::timeout, this, &frmMain::timCKAlarm_Timer);

    m_escapeFilter = new EscapeFilter(this);
    qApp->installEventFilter(m_escapeFilter);
    m_helpKeyFilter = new HelpKeyFilter(this);
    qApp->installEventFilter(m_helpKeyFilter);
    CentreMessageBoxesOnTheirOwners();
    LeaveEnterToTheDefaultButton();

    AskYesNo = [this](const QString &title, const QString &question) {
        return QMessageBox::question(this, title, question, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes) ==
               QMessageBox::Yes;
    };
    CloseDatabasesRoutine = [] { CloseDatabases(); };
    StartProgram = [](const QString &program) { return QProcess::startDetached(program, QStringList()); };
    InstallerIsTrusted = [](const QString &downloadFolder) { return ServicePackIsSigned(downloadFolder); };
    EndProgram = [] { QCoreApplication::exit(0); };
    WaitHalfSecond = [] {
        QEventLoop loop;
        QTimer::singleShot(500, &loop, &QEventLoop::quit);
        loop.exec();
    };
    CommandBarInputsSource = [] { return CurrentCommandBarInputs(); };

    RegisterMainCommands();
    // The alarm band, its refresh command and the roll-up's progress in the status bar.
    RegisterAlarmCommands();
    InstallAlarmBandOn(*m_bar);
    InstallStatusBarRollUpProgress(statusBar());
    SetWindowOpener(this);
    // A database locked by another program is waited for under a notice with "Stop".
    frmDatabaseWait::Install(this);

    OpenServerHooks hooks;
    hooks.unloadWindows = [this] { UnloadWindowsForDatabaseSwitch(); };
    hooks.upgradeServerSchema = UpgradeServerSchema;
    hooks.resetFilters = [] { ResetTreeFilters(); };
    SetOpenServerHooks(hooks);

    // The hierarchy editor's context menus are bands of this bar: the editor says
    // which of their tools apply, the bar shows the band at the mouse.
    SetDatabaseEditPopupBandPresenter(
        [this](const QString &band, const QHash<QString, bool> &enabled, const QPoint &at) {
            CommandBar *bar = ABar2();
            for (auto it = enabled.constBegin(); it != enabled.constEnd(); ++it) {
                const DispatchRow *row = FindDispatchRow(it.key());
                bar->SetEnabled(band, it.key(),
                                it.value() && (row == nullptr || IsDispatchActionAvailable(*row, ActiveChildWindow())));
            }
            bar->ShowPopupBand(band, at);
        });
}

frmMain::~frmMain()
{
    // Closing child windows below must not recompute a bar that is going.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    if (TheWindowOpener() == this)
        SetWindowOpener(nullptr);
    frmDatabaseWait::Uninstall();
    SetDatabaseEditPopupBandPresenter(nullptr);
    SetOpenServerHooks(OpenServerHooks());
    UninstallAlarmBand();
    InstallStatusBarRollUpProgress(nullptr);
    for (const QString &name : std::as_const(m_registeredCommands))
        UnregisterCommand(name);
    qApp->removeEventFilter(m_escapeFilter);
    qApp->removeEventFilter(m_helpKeyFilter);
}

void frmMain::RegisterMainCommands()
{
    auto add = [this](const char *name, void (frmMain::*member)()) {
        const QString routine = QString::fromLatin1(name);
        RegisterCommand(routine, std::function<void()>([this, member] { (this->*member)(); }));
        m_registeredCommands.append(routine);
    };
    add("ExitProgram", &frmMain::ExitProgram);
    add("ArrangeCascade", &frmMain::ArrangeCascade);
    add("ArrangeTileHorizontal", &frmMain::ArrangeTileHorizontal);
    add("ArrangeTileVertical", &frmMain::ArrangeTileVertical);
    add("ClearAllWindows", &frmMain::ClearAllWindows);
    add("ArrangeMachinePlots", &frmMain::ArrangeMachinePlots);
    add("ShowHierarchyNames", &frmMain::ShowHierarchyNames);
    add("ShowTranslateMessages", &frmMain::ShowTranslateMessages);
}

CommandBar *frmMain::ABar2()
{
    if (!m_loaded && !m_loading)
        Load();
    return m_bar;
}

void frmMain::Load()
{
    m_loading = true;
    m_mdiArea->setBackground(palette().button());

    mnug->setText(GetMessageText(QStringLiteral("g"), 103));
    mnuGIN->setText(GetMessageText(QStringLiteral("g"), 103));
    mnuMMS->setText(GetMessageText(QStringLiteral("mm/s"), 104));
    mnuUM->setText(GetMessageText(QStringLiteral("um"), 105));
    mnuINCHS->setText(GetMessageText(QStringLiteral("inch/s"), 106));
    mnuMILS->setText(GetMessageText(QStringLiteral("mils"), 107));
    mnuRMS->setText(GetMessageText(QStringLiteral("RMS"), 108));
    mnuPeak->setText(GetMessageText(QStringLiteral("Peak"), 109));
    munPP->setText(GetMessageText(QStringLiteral("P-P"), 110));

    TranslateCommandBar(*m_bar, HzText());
    HelpFile = ProgramFile(QStringLiteral("Orvanta.chm"));
    ToolWindowRefreshEnabled = true;
    // The trend windows' same-cursor option is off at every start.
    UserSettings &settings = UserSettings::Instance();
    settings.Set(UserKey::TrendSincroCursor, false);
    // The trend windows' two switches show what the store holds.
    m_bar->SetChecked(QStringLiteral("popTAparence"), QStringLiteral("butTSincroCursor"),
                      settings.Get(UserKey::TrendSincroCursor));
    m_bar->SetChecked(QStringLiteral("popTAparence"), QStringLiteral("butTSyncroPlot"),
                      settings.Get(UserKey::TrendSincroPlot));

    TrendLinkLevel = settings.Get(UserKey::TrendLinkLevel);
    SpectrumLinkLevel = settings.Get(UserKey::SpectrumLinkLevel);
    SpectrumHarmonicCount = settings.Get(UserKey::SpectrumHarmonicCount);
    SetFrequencyInHz(settings.Get(UserKey::FrequencyDisplay) == FrequencyUnit::Hz);
    FrequencyGap = static_cast<float>(settings.Get(UserKey::GapValue) / 10000.0);

    m_bar->SetToolWindow(QStringLiteral("bandToolSpectru"), QStringLiteral("frmGap"), m_gap);
    m_gap->ShowGap();
    ShowInstrumentBand();
    m_bar->RecalcLayout();

    m_loaded = true;
    m_loading = false;
    timCKAlarm->start();
    UpdateCommandBarState();
}

void frmMain::ShowInstrumentBand()
{
    ShowInstrumentOnBand(*m_bar, ProgramSettings.DefaultInstrument);
}

void frmMain::ShowMainWindow()
{
    // The main window keeps no place of its own: it always opens maximised.
    setWindowState(windowState() | Qt::WindowMaximized);
    show();
}

void frmMain::UpdateCommandBarState()
{
    if (!m_loaded) {
        if (m_loading)
            return;
        Load(); // its last step runs this operation completely
    }
    CommandBarInputs inputs = CommandBarInputsSource ? CommandBarInputsSource() : CurrentCommandBarInputs();
    inputs.activeWindow = ActiveChildWindow();
    setWindowTitle(ApplyCommandBarState(*m_bar, inputs));
    EnableGapControls(inputs.activeWindow);
}

void frmMain::FollowActiveChildWindow()
{
    CommandBarInputs inputs = CommandBarInputsSource ? CommandBarInputsSource() : CurrentCommandBarInputs();
    inputs.activeWindow = ActiveChildWindow();
    ApplyActiveWindowTools(*m_bar, inputs);
    if (As<SpectrumToolbarState>(inputs.activeWindow) != nullptr)
        EnableGapControls(inputs.activeWindow);
}

void frmMain::UpdateSpectrumTools(const QObject *spectrum)
{
    if (!m_loaded || As<SpectrumToolbarState>(spectrum) == nullptr)
        return;
    ApplySpectrumWindowTools(*m_bar, spectrum);
    m_bar->RecalcLayout();
    EnableGapControls(spectrum);
}

void frmMain::EnableGapControls(const QObject *window)
{
    // The gap box's controls follow the data of the spectrum window.
    if (m_gap == nullptr)
        return;
    const SpectrumToolbarState *spectrum = As<SpectrumToolbarState>(window);
    const bool data = spectrum != nullptr && spectrum->ShowsData();
    for (QWidget *control : {static_cast<QWidget *>(m_gap->Text2), static_cast<QWidget *>(m_gap->Label1),
                             static_cast<QWidget *>(m_gap->Label2), static_cast<QWidget *>(m_gap->cmdUp),
                             static_cast<QWidget *>(m_gap->cmdDown)})
        if (control != nullptr)
            control->setEnabled(data);
}

void frmMain::ABar2_ToolClick(const QString &toolName, const QString &toolText)
{
    DispatchTool(*this, toolName, toolText);
}

void frmMain::ABar2_TextChange(const QString &toolName, const QString &text)
{
    if (toolName.compare(QLatin1String("Tool8041"), Qt::CaseInsensitive) != 0)
        return;
    if (MarkLabels *marks = As<MarkLabels>(ActiveChildWindow()))
        marks->EditLblCursorTS(text);
}

void frmMain::timCKAlarm_Timer()
{
    const double interval = UserSettings::Instance().Get(UserKey::AlarmRefreshInterval);
    // A monotonic clock: the interval also runs across midnight and clock changes.
    if (m_lastAlarmRefresh.isValid() && static_cast<double>(m_lastAlarmRefresh.elapsed()) < interval * 1000.0)
        return;
    m_lastAlarmRefresh.start();
    if (AlarmStatusService *alarms = TheService<AlarmStatusService>())
        alarms->RefreshAlarmStatusBand();
}

void frmMain::SaveLastKey(const QString &group, const QString &toolName)
{
    ::SaveLastKey(*ABar2(), group, toolName);
}

void frmMain::ClickButtonLast(const QString &toolName)
{
    QString band;
    QString name;
    if (!LastKeyToolToRepeat(*ABar2(), toolName, &band, &name))
        return;
    ABar2_ToolClick(name, m_bar->Text(band, name));
}

void frmMain::ShowAbout()
{
    ShowAboutWindow();
}

QObject *frmMain::ActiveChildWindow() const
{
    // The current sub-window stays current while another top-level window (a
    // pop-up menu, a dialog) has the focus.
    QMdiSubWindow *sub = m_mdiArea->currentSubWindow();
    return sub != nullptr ? sub->widget() : nullptr;
}

QObject *frmMain::ActiveTopLevelWindow() const
{
    QWidget *top = QApplication::activeWindow();
    return top != nullptr && top != this ? top : nullptr;
}

void frmMain::AddChildWindow(QObject *window)
{
    ChildWindowFrame(qobject_cast<QWidget *>(window));
}

QMdiSubWindow *frmMain::ChildWindowFrame(QWidget *widget)
{
    if (widget == nullptr)
        return nullptr;
    RegisterOpenWindow(widget);
    auto *frame = qobject_cast<QMdiSubWindow *>(widget->parentWidget());
    if (frame == nullptr) {
        // The size the window gave itself as it loaded; the frame would
        // otherwise take the size hint of a window without a layout, a stub.
        const QSize own = widget->testAttribute(Qt::WA_Resized) ? widget->size() : QSize();
        // A window that names its title bar's boxes (Qt::CustomizeWindowHint)
        // gets a frame with those; one with a fixed border keeps its size.
        const Qt::WindowFlags flags = widget->windowFlags();
        frame = m_mdiArea->addSubWindow(
            widget, flags.testFlag(Qt::CustomizeWindowHint) ? (flags & ~Qt::WindowType_Mask) | Qt::SubWindow
                                                            : Qt::WindowFlags());
        TakeWindowCaptionBar(frame);
        FrmmainSizeNewFrame(frame, own, m_mdiArea->viewport()->size());
        if (flags.testFlag(Qt::MSWindowsFixedSizeDialogHint))
            frame->setFixedSize(frame->size());
        // Laid out now, the window below its caption bar, also while the
        // frame waits hidden to be shown.
        frame->ensurePolished();
        if (QLayout *layout = frame->layout())
            layout->activate();
    }
    return frame;
}

void frmMain::ShowAsChildWindow(QObject *window)
{
    auto *widget = qobject_cast<QWidget *>(window);
    QMdiSubWindow *frame = ChildWindowFrame(widget);
    if (frame == nullptr)
        return;
    frame->show();
    widget->show();
    FrmmainKeepFrameInView(frame, m_mdiArea->viewport()->rect());
    frame->raise();
    m_mdiArea->setActiveSubWindow(frame);
    // The floating tool windows (the notepad above all) stay above every
    // child window: those in the way move aside.
    MoveFloatingWindowsAside(frame);
    if (!widget->isAncestorOf(QApplication::focusWidget()))
        widget->setFocus(Qt::OtherFocusReason);
}

QObject *frmMain::OwnerWindow() const
{
    return const_cast<frmMain *>(this);
}

CommandBarControl *frmMain::CommandTools()
{
    return m_bar;
}

void frmMain::PopUpBand(const QString &band)
{
    if (m_bar == nullptr)
        return;
    PreparePopupBand(band);
    if (QMenu *menu = m_bar->BandMenu(band))
        menu->exec(QCursor::pos());
}

void frmMain::PreparePopupBand(const QString &band)
{
    if (m_bar == nullptr)
        return;
    // The window prepared its pop-up; the command bar's availability rule
    // has the last word, in the pop-up's sub-menus as well.
    QStringList bands{band};
    for (qsizetype b = 0; b < bands.size() && b < 32; ++b) {
        for (const ToolLayout &t : ::CommandTools()) {
            if (t.band != bands[b])
                continue;
            if (!t.subBand.isEmpty() && !bands.contains(t.subBand))
                bands << t.subBand;
            if (!m_bar->IsEnabled(t.band, t.name))
                continue;
            const DispatchRow *row = FindDispatchRow(t.name);
            if (row != nullptr && !IsDispatchActionAvailable(*row, ActiveChildWindow()))
                m_bar->SetEnabled(t.band, t.name, false);
        }
    }
}

void frmMain::Arrange(int arrangement)
{
    if (arrangement == 0)
        ArrangeCascade();
    else if (arrangement == 1)
        ArrangeTileHorizontal();
    else if (arrangement == 2)
        ArrangeTileVertical();
}

void frmMain::CheckWindowTools(CheckingWindow window, bool checked)
{
    if (m_bar != nullptr)
        SetWindowToolsChecked(*m_bar, window, checked);
}

void frmMain::RefreshAllForms()
{
    WithWaitCursor([] {
        // Trend windows first, then spectrum windows, each through its Refreshable.
        for (ChildWindowKind kind : {ChildWindowKind::Trend, ChildWindowKind::Spectrum}) {
            QList<QPointer<QWidget>> windows;
            for (QWidget *w : OpenWindowsOfKind(kind))
                windows.append(w);
            for (const QPointer<QWidget> &w : std::as_const(windows)) {
                if (Refreshable *window = As<Refreshable>(w.data()))
                    window->RefreshFromDatabase();
                QCoreApplication::processEvents();
            }
        }
    });
}

void frmMain::CloseAllWindows()
{
    WithWaitCursor([this] {
        // The quick view first: it holds embedded plot windows of its own.
        for (QWidget *w : OpenWindowsOfKind(ChildWindowKind::QuickView))
            UnloadWindow(w);
        for (QWidget *w : OpenWindows()) {
            if (w == m_gap || w == this)
                continue;
            if (QuickViewPane *pane = As<QuickViewPane>(w))
                pane->setIsQuickView(false);
            UnloadWindow(w);
        }
        // Child windows that never registered go as well.
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            if (sub->widget() != nullptr && !IsUnloaded(sub->widget()))
                UnloadWindow(sub->widget());
        }
    });
}

void frmMain::UnloadWindowsForDatabaseSwitch()
{
    // The windows that outlive the switch: the splash, the database choice that
    // runs it, the gap box, the graph view and the main window itself.
    auto kept = [](const QWidget *w) {
        return qobject_cast<const frmSplash *>(w) != nullptr || qobject_cast<const frmChangeBase *>(w) != nullptr
            || qobject_cast<const frmGap *>(w) != nullptr || qobject_cast<const frmGraphView *>(w) != nullptr
            || qobject_cast<const frmMain *>(w) != nullptr;
    };
    WithWaitCursor([this, &kept] {
        for (QWidget *w : OpenWindowsOfKind(ChildWindowKind::QuickView))
            UnloadWindow(w);
        for (QWidget *w : OpenWindows()) {
            if (w != m_gap && w != this && !kept(w))
                UnloadWindow(w);
        }
        for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
            QWidget *w = sub->widget();
            if (w != nullptr && !IsUnloaded(w) && !kept(w))
                UnloadWindow(w);
        }
        UnloadProgressStrip();
    });
}

bool frmMain::QueryUnload()
{
    if (m_unloading)
        return false;
    if (!InstallServicePackAtExit) {
        const bool yes = AskYesNo && AskYesNo(ProgramTitle(), GetMessageText(QStringLiteral("Exit this program?"), 111));
        if (!yes) {
            m_bar->SetToolWindow(QStringLiteral("bandToolSpectru"), QStringLiteral("frmGap"), m_gap);
            m_bar->RecalcLayout();
            return true;
        }
    }
    Unload();
    return false;
}

void frmMain::Unload()
{
    if (m_unloading)
        return;
    m_unloading = true;
    const QString appPath = UserSettings::Instance().Get(UserKey::AppPath);
    if (CloseDatabasesRoutine)
        CloseDatabasesRoutine();
    timCKAlarm->stop();
    CloseAllWindows();
    if (WaitHalfSecond)
        WaitHalfSecond();
    // Nothing downloaded is ever run: the installer is the one installed
    // beside the program, started only when the downloaded service pack
    // carries the publisher's signature (which the installer checks again).
    const QString installer = InstallerProgram();
    if (InstallServicePackAtExit && StartProgram && InstallerIsTrusted && !appPath.isEmpty()
        && InstallerIsTrusted(appPath + QStringLiteral("/SP_Download")))
        StartProgram(installer);
    hide();
    if (EndProgram)
        EndProgram();
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_unloading || !QueryUnload())
        event->accept();
    else
        event->ignore();
}

void frmMain::ExitProgram()
{
    QueryUnload();
}

void frmMain::ArrangeCascade()
{
    // QMdiArea's own cascade shrinks many windows down to their title bars.
    CascadeShownWindows(m_mdiArea);
}

void frmMain::ArrangeTileHorizontal()
{
    // One window under the other, each the full width of the client area.
    TileShownWindows(m_mdiArea, Qt::Vertical);
}

void frmMain::ArrangeTileVertical()
{
    // Side by side, each the full height of the client area.
    TileShownWindows(m_mdiArea, Qt::Horizontal);
}

void frmMain::ClearAllWindows()
{
    CloseAllWindows();
}

void frmMain::ArrangeMachinePlots()
{
    struct Note
    {
        int order;
        QPointer<QWidget> window;
    };
    QList<Note> notes;
    for (QWidget *w : OpenWindowsWith<MachinePlotMember>()) {
        const MachinePlotMember *member = As<MachinePlotMember>(w);
        if (member->IsTrendSpectrum())
            notes.append({member->NrOrder(), w});
    }
    // Swapping whenever the earlier number is not smaller: ascending, and of two
    // windows with one number the later one in the list comes first.
    for (qsizetype i = 0; i + 1 < notes.size(); ++i) {
        for (qsizetype j = i + 1; j < notes.size(); ++j) {
            if (notes[i].order >= notes[j].order)
                std::swap(notes[i], notes[j]);
        }
    }
    const auto subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        if (sub->isMaximized())
            sub->showNormal();
    }
    for (QMdiSubWindow *sub : subs) {
        if (sub->isMinimized())
            sub->showNormal();
    }
    auto frameOf = [](QWidget *w) -> QWidget * {
        auto *frame = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        return frame != nullptr ? static_cast<QWidget *>(frame) : w;
    };
    const QRect area = m_mdiArea->viewport()->rect();
    const int width = static_cast<int>(std::nearbyint(0.48 * area.width()));
    const int height = area.height() / 2;
    int top = 0;
    for (const Note &note : std::as_const(notes)) {
        if (!note.window)
            continue;
        QWidget *trend = frameOf(note.window);
        trend->setGeometry(0, top, width, height);
        top += trend->height();
        QCoreApplication::processEvents();
        const MachinePlotMember *member = As<MachinePlotMember>(note.window.data());
        auto *spectrumWidget = qobject_cast<QWidget *>(member != nullptr ? member->PairedSpectrumWindow() : nullptr);
        if (spectrumWidget != nullptr && !IsUnloaded(spectrumWidget))
            frameOf(spectrumWidget)->setGeometry(trend->x() + trend->width(), trend->y(), trend->width(),
                                                 trend->height());
    }
}

void frmMain::ShowHierarchyNames()
{
    frmHierachyNames dialog(this);
    dialog.exec();
}

void frmMain::ShowTranslateMessages()
{
    bool closeProgram = false;
    {
        frmTranslateORV editor(DatabaseTranslationTableFiles(), this);
        editor.exec();
        closeProgram = editor.CloseApplicationChosen();
    }
    // The normal end: notes saved and connections closed, no exit question.
    if (closeProgram)
        Unload();
}
