/*
 * Turns the rows of the layout table into Qt menus, bars and actions, and is then the way the
 * program reads and changes them at run time. The constructor makes the bands first and the tools
 * second and files them in two hashes, m_bands by name and m_tools by a joined key. The getters
 * and setters look a tool up there, treat an unknown name as nothing to do or an empty answer, and
 * act on the action or on the widget the tool owns. Clicks and typing leave as signals, and a
 * one-second timer feeds the clock panels through SetCaption.
 */
#include "app/ui/commandbar.h"

#include "common/programicons.h"

#include <QAction>
#include <QDateTime>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

namespace {

// A caption is shown as it is: '&' is not a mnemonic marker.
QString ActionText(const QString &caption)
{
    // Qt draws "&&" as one '&', so "Pump & Fan" becomes "Pump && Fan" here. The doubled form goes
    // to actions only; labels and Tool::caption hold the plain text.
    QString t = caption;
    t.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return t;
}

// The graph editor's sixteen colours, 0x00BBGGRR, for the swatches of miClr1..16.
constexpr int kSwatchColours[16] = {0xFFFFFF, 0xC0C0FF, 0xC0E0FF, 0xC0FFFF, 0xC0FFC0, 0xFFFFC0, 0xFFC0C0, 0xFFC0FF,
                                    0x000000, 0x000080, 0x004080, 0x008080, 0x008000, 0x808000, 0x800000, 0x800080};

// Red is in the lowest byte, the reverse of Qt's 0xRRGGBB: 0xC0C0FF gives red 255, green 192, blue
// 192, a light red.
QColor FromBgr(int bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The icon theme of the desktop when there is one, else the installed Adwaita
// theme, looked up in the system's data folders (without a desktop Qt searches
// only its own resources).
void UseInstalledIconTheme()
{
    // The paths Qt already has stay in front, so the folders appended below are searched after
    // them.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList found =
        QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                  QStandardPaths::LocateDirectory);
    for (const QString &path : found) {
        if (!paths.contains(path))
            paths.append(path);
    }
    if (!paths.contains(QStringLiteral("/usr/share/icons")))
        paths.append(QStringLiteral("/usr/share/icons"));
    QIcon::setThemeSearchPaths(paths);
    // hicolor is the bare fallback theme of the freedesktop standard, so it counts here as having
    // no theme. Any other theme name is left alone.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
}

} // namespace

// All bands are built before the first tool, because BuildTool looks up both the tool's own band
// and the pop-up band it opens in m_bands. The icon theme is set before either, ahead of the first
// picture a tool asks for.
CommandBar::CommandBar(QMainWindow *host)
    : QObject(host)
    , m_host(host)
{
    UseInstalledIconTheme();

    for (const BandLayout &band : CommandBands())
        BuildBand(band);
    for (const ToolLayout &tool : CommandTools())
        BuildTool(tool);

    // The clock panels of the status band are kept by the bar itself.
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    // Run once by hand below as well, so the panels do not stay without a time for the first
    // second. The locale is made anew at each tick and so follows a changed default locale.
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        const QLocale locale;
        SetCaption(QStringLiteral("statusBar"), QStringLiteral("lblTime"),
                   locale.toString(now.time(), QLocale::ShortFormat));
        SetCaption(QStringLiteral("statusBar"), QStringLiteral("lblDate"),
                   locale.toString(now.date(), QLocale::ShortFormat));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    tick();
    m_clock->start();
}

// Nothing is deleted by hand: the actions and the timer are children of the bar, while the menus
// and tool bars belong to the host window.
CommandBar::~CommandBar() = default;

// Joins the names into one hash key: "statusBar" and "lblTime" give "statusBar/lblTime". Keys stay
// distinct as long as band names hold no slash.
QString CommandBar::Key(const QString &band, const QString &tool)
{
    return band + QLatin1Char('/') + tool;
}

// Fills in the Band members that fit the kind and leaves the others null; later code tests these
// pointers to tell the kinds apart. Pop-up bands and palettes get a menu but no widget, which is
// why the show and hide methods pass over them.
void CommandBar::BuildBand(const BandLayout &layout)
{
    Band band;
    // The address of the layout row is kept, not a copy, and is read again by BuildTool, so the
    // table has to outlive the bar. The same holds for Tool::layout.
    band.layout = &layout;
    switch (layout.kind) {
    case BandKind::MenuBar:
        band.widget = m_host->menuBar();
        band.widget->setObjectName(layout.name);
        break;
    case BandKind::ToolBar: {
        auto *bar = new QToolBar(layout.title, m_host);
        bar->setObjectName(layout.name);
        bar->setMovable(false);
        bar->setFloatable(false);
        bar->setIconSize(QSize(22, 22));
        if (layout.row == 0) {
            // The instrument band stands in the first row, right of the menu bar.
            bar->setIconSize(QSize(16, 16));
            m_host->menuBar()->setCornerWidget(bar, Qt::TopRightCorner);
        } else {
            m_host->addToolBar(Qt::TopToolBarArea, bar);
        }
        band.toolBar = bar;
        band.widget = bar;
        break;
    }
    case BandKind::StatusBar:
        band.widget = m_host->statusBar();
        band.widget->setObjectName(layout.name);
        break;
    case BandKind::Popup:
    case BandKind::Palette:
        band.menu = new QMenu(m_host);
        band.menu->setObjectName(layout.name);
        band.menu->setToolTipsVisible(true);
        // The child windows come and go, so this menu is refilled just before each opening.
        if (layout.name == QLatin1String("popWindow"))
            connect(band.menu, &QMenu::aboutToShow, this, &CommandBar::FillWindowList);
        break;
    }
    m_bands.insert(layout.name, band);
}

// The sign and range of the number choose the picture: above 0 a named program icon, -1 to -16 a
// colour swatch, -101 to -103 a line sample. Everything else, 0 included, gives a null icon.
QIcon CommandBar::PictureIcon(int picture) const
{
    if (picture > 0)
        return ProgramIcon(ProgramIconName(picture));
    if (picture >= -16 && picture <= -1) {
        QPixmap swatch(16, 16);
        // Maps -1 to entry 0 and -16 to entry 15; the range test above keeps the index inside the
        // table.
        swatch.fill(FromBgr(kSwatchColours[-picture - 1]));
        QPainter p(&swatch);
        p.setPen(Qt::gray);
        // An outline drawn with a one-pixel pen reaches one pixel past the given width, so 15 by
        // 15 frames the full 16 by 16 swatch.
        p.drawRect(0, 0, 15, 15);
        return QIcon(swatch);
    }
    if (picture >= -103 && picture <= -101) {
        const int thickness = -picture - 100;
        QPixmap sample(24, 16);
        // A new pixmap has undefined contents, so it must be filled before the line is drawn on
        // it.
        sample.fill(Qt::transparent);
        QPainter p(&sample);
        p.setPen(QPen(Qt::black, thickness));
        p.drawLine(2, 8, 22, 8);
        return QIcon(sample);
    }
    return QIcon();
}

// Makes the action of an ordinary clickable tool, owned by the bar. Separators, text boxes, hosted
// windows and tool-bar labels do not come through here, so they emit no toolClicked() of their own
// on a click.
QAction *CommandBar::CreateAction(const ToolLayout &tool)
{
    auto *action = new QAction(ActionText(tool.LayoutCaption()), this);
    action->setObjectName(tool.name);
    if (tool.picture != 0)
        action->setIcon(PictureIcon(tool.picture));
    if (!tool.toolTip.isEmpty())
        action->setToolTip(tool.toolTip);
    const QString band = tool.band;
    const QString name = tool.name;
    connect(action, &QAction::triggered, this, [this, action, band, name](bool checked) {
        // A click leaves a tool's check mark as it was: the program sets it
        // (the command of the tool, or the window the tool stands for).
        if (action->isCheckable()) {
            // Qt has already toggled the action when triggered() arrives, so !checked is the state
            // before the click: a ticked tool arrives with false and is set back to true. The
            // blocker keeps this reset from emitting toggled() and changed().
            const QSignalBlocker quiet(action);
            action->setChecked(!checked);
        }
        emit toolClicked(band, name);
    });
    return action;
}

// Handles the special kinds first, each with its own early return, and leaves ordinary tools to
// the switch on the band's kind. The Tool is copied into m_tools at the end of each path, so every
// pointer must be set before the insert; later changes to the local variable would be lost.
void CommandBar::BuildTool(const ToolLayout &layout)
{
    // The band must have been built already: operator[] would add an empty one for an unknown
    // name, and its layout pointer would be null.
    Band &band = m_bands[layout.band];
    Tool tool;
    tool.layout = &layout;
    tool.caption = layout.LayoutCaption();
    tool.text = layout.text;
    const QString key = Key(layout.band, layout.name);

    if (layout.kind == ToolKind::Separator) {
        tool.action = new QAction(this);
        tool.action->setSeparator(true);
        tool.action->setObjectName(layout.name);
        if (band.menu != nullptr)
            band.menu->addAction(tool.action);
        else if (band.toolBar != nullptr)
            band.toolBar->addAction(tool.action);
        m_tools.insert(key, tool);
        return;
    }

    if (layout.kind == ToolKind::WindowList) {
        // A marker: the child windows are listed after it each time the menu opens.
        tool.action = new QAction(this);
        tool.action->setObjectName(layout.name);
        tool.action->setSeparator(true);
        tool.action->setVisible(false);
        if (band.menu != nullptr)
            band.menu->addAction(tool.action);
        m_tools.insert(key, tool);
        return;
    }

    // A label gets a widget only in a tool bar; in a menu or the status band it goes on to
    // CreateAction like a button.
    if (layout.kind == ToolKind::TextBox || layout.kind == ToolKind::Window ||
        (layout.kind == ToolKind::Label && band.toolBar != nullptr)) {
        // The widget action takes ownership of its default widget, so the box, container or label
        // below can be made without a parent.
        auto *widgetAction = new QWidgetAction(this);
        widgetAction->setObjectName(layout.name);
        widgetAction->setText(ActionText(tool.caption));
        if (layout.kind == ToolKind::TextBox) {
            auto *box = new QWidget;
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(4, 2, 4, 2);
            auto *caption = new QLabel(tool.caption.trimmed(), box);
            tool.edit = new QLineEdit(box);
            tool.edit->setObjectName(layout.name);
            row->addWidget(caption);
            row->addWidget(tool.edit);
            // A text box therefore has both a label and an edit. SetCaption and ToolWidget test
            // the edit to tell it from a plain label.
            tool.label = caption;
            const QString bandName = layout.band;
            const QString name = layout.name;
            // textEdited() reports the user's typing but not setText(), so SetText stores the text
            // itself. The tool is looked up at each call because its final entry in m_tools does
            // not exist yet at this point.
            connect(tool.edit, &QLineEdit::textEdited, this, [this, bandName, name](const QString &text) {
                if (Tool *t = FindTool(bandName, name))
                    t->text = text;
            });
            // The text is reported once the user has finished typing (Enter, or
            // the box losing the focus as its menu closes), and only when typed.
            QLineEdit *edit = tool.edit;
            connect(edit, &QLineEdit::editingFinished, this, [this, bandName, name, edit] {
                if (!edit->isModified())
                    return;
                // Cleared before the signal goes out, so that Enter followed by the loss of focus
                // reports one edit once, even when a receiver moves the focus.
                edit->setModified(false);
                emit toolTextChanged(bandName, name, edit->text());
            });
            widgetAction->setDefaultWidget(box);
        } else if (layout.kind == ToolKind::Window) {
            // Stays empty until SetToolWindow puts a window in it.
            tool.container = new QWidget;
            tool.container->setObjectName(layout.name);
            auto *row = new QHBoxLayout(tool.container);
            row->setContentsMargins(0, 0, 0, 0);
            widgetAction->setDefaultWidget(tool.container);
        } else {
            tool.label = new QLabel(tool.caption);
            tool.label->setObjectName(layout.name);
            tool.label->setContentsMargins(4, 0, 4, 0);
            widgetAction->setDefaultWidget(tool.label);
        }
        tool.action = widgetAction;
        if (band.menu != nullptr)
            band.menu->addAction(widgetAction);
        else if (band.toolBar != nullptr)
            band.toolBar->addAction(widgetAction);
        m_tools.insert(key, tool);
        return;
    }

    tool.action = CreateAction(layout);
    QMenu *subMenu = nullptr;
    // The value is null when the named band is not a pop-up or palette; the tool is then built
    // without a drop-down.
    if (!layout.subBand.isEmpty() && m_bands.contains(layout.subBand))
        subMenu = m_bands.value(layout.subBand).menu;

    switch (band.layout->kind) {
    case BandKind::MenuBar:
        if (subMenu != nullptr)
            tool.action->setMenu(subMenu);
        m_host->menuBar()->addAction(tool.action);
        break;
    case BandKind::Popup:
    case BandKind::Palette:
        if (subMenu != nullptr)
            tool.action->setMenu(subMenu);
        band.menu->addAction(tool.action);
        break;
    case BandKind::ToolBar: {
        band.toolBar->addAction(tool.action);
        // The tool bar makes the button itself when the action is added, so it can be fetched only
        // afterwards.
        tool.button = qobject_cast<QToolButton *>(band.toolBar->widgetForAction(tool.action));
        if (tool.button != nullptr) {
            tool.button->setToolButtonStyle(tool.caption.isEmpty() ? Qt::ToolButtonIconOnly
                                                                   : Qt::ToolButtonTextBesideIcon);
            if (subMenu != nullptr) {
                // The arrow opens the shared pop-up band; the face is a click of its own.
                tool.button->setMenu(subMenu);
                tool.button->setPopupMode(QToolButton::MenuButtonPopup);
            }
        }
        break;
    }
    case BandKind::StatusBar: {
        // A status bar takes widgets and not actions, hence a button of its own. With the tool's
        // action as its default action it follows the action's text, icon and enabled state, which
        // lets SetCaption reach it without touching the button.
        tool.button = new QToolButton;
        tool.button->setObjectName(layout.name);
        tool.button->setDefaultAction(tool.action);
        tool.button->setAutoRaise(true);
        tool.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        tool.button->setIconSize(QSize(16, 16));
        {
            // A panel whose command is not available still shows its text plainly.
            QPalette pal = tool.button->palette();
            pal.setColor(QPalette::Disabled, QPalette::ButtonText, pal.color(QPalette::Active, QPalette::ButtonText));
            pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
            tool.button->setPalette(pal);
        }
        // The cast holds because BuildBand stored the host's status bar in the widget of this kind
        // of band.
        auto *status = static_cast<QStatusBar *>(band.widget);
        // Permanent widgets stand at the right end and are not covered by temporary status
        // messages. Of the other panels, lblStaDatabase gets stretch 2 and so twice the share of
        // spare width of a panel with 1.
        const bool clock = layout.name == QLatin1String("lblTime") || layout.name == QLatin1String("lblDate");
        if (clock)
            status->addPermanentWidget(tool.button);
        else
            status->addWidget(tool.button, layout.name == QLatin1String("lblStaDatabase") ? 2 : 1);
        break;
    }
    }
    m_tools.insert(key, tool);
}

void CommandBar::SetMdiArea(QMdiArea *area)
{
    m_mdiArea = area;
}

// Rebuilds the numbered window entries from nothing each time: the old actions go first, then one
// is made for each child window. Without an MDI area, or after it has been destroyed, the menu
// ends up with no entries.
void CommandBar::FillWindowList()
{
    QMenu *menu = BandMenu(QStringLiteral("popWindow"));
    if (menu == nullptr)
        return;
    for (QAction *a : m_windowListActions) {
        menu->removeAction(a);
        // Deletion waits for the event loop, so the pointers are dropped from the list straight
        // away to keep them from being used again.
        a->deleteLater();
    }
    m_windowListActions.clear();
    if (!m_mdiArea)
        return;
    // In creation order a window keeps its number when another one is activated; closing an
    // earlier window moves the later ones down by one.
    const auto windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        // The title goes in last, so a "%1" inside a window title is not taken for a placeholder.
        // The first window, titled Trend, reads "1 Trend".
        auto *a = new QAction(ActionText(QStringLiteral("%1 %2").arg(number++).arg(sub->windowTitle())), menu);
        a->setCheckable(true);
        a->setChecked(sub == m_mdiArea->activeSubWindow());
        // The guarded pointers turn null if the window or the area is destroyed while the entry
        // still exists, and the click then does nothing.
        QPointer<QMdiSubWindow> guard(sub);
        QPointer<QMdiArea> area = m_mdiArea;
        connect(a, &QAction::triggered, this, [guard, area] {
            if (guard && area)
                area->setActiveSubWindow(guard);
        });
        // New actions go to the end of the menu, so the windows stand below all the tools of the
        // band.
        menu->addAction(a);
        m_windowListActions.append(a);
    }
}

// The pointer leads into the hash itself, so changes through it stick. It would become invalid if
// tools were added, but that happens only during construction.
CommandBar::Tool *CommandBar::FindTool(const QString &band, const QString &tool)
{
    auto it = m_tools.find(Key(band, tool));
    return it == m_tools.end() ? nullptr : &it.value();
}

const CommandBar::Tool *CommandBar::FindTool(const QString &band, const QString &tool) const
{
    auto it = m_tools.constFind(Key(band, tool));
    return it == m_tools.constEnd() ? nullptr : &it.value();
}

QAction *CommandBar::ToolAction(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    return t == nullptr ? nullptr : t->action;
}

// An unknown name yields a default Band, so the answer is null, as it is for a band that is not a
// menu.
QMenu *CommandBar::BandMenu(const QString &band) const
{
    return m_bands.value(band).menu;
}

QToolBar *CommandBar::BandToolBar(const QString &band) const
{
    return m_bands.value(band).toolBar;
}

// The edit is tested before the label because a text box has both; the caller gets the field and
// not its caption.
QWidget *CommandBar::ToolWidget(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return nullptr;
    if (t->button != nullptr)
        return t->button;
    if (t->container != nullptr)
        return t->container;
    if (t->edit != nullptr)
        return t->edit;
    return t->label;
}

void CommandBar::ShowPopupBand(const QString &band, const QPoint &globalPos)
{
    if (QMenu *menu = BandMenu(band))
        menu->popup(globalPos);
}

void CommandBar::SetToolWindow(const QString &band, const QString &tool, QWidget *window)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr || t->container == nullptr || window == nullptr)
        return;
    if (window->parentWidget() != t->container) {
        window->setParent(t->container);
        t->container->layout()->addWidget(window);
    }
    // setParent() hides a widget, so it has to be shown again after the move.
    window->show();
}

// Emits the signal without triggering the action, so a disabled or hidden tool is reported too and
// the check mark is not touched. Unknown tools are ignored.
void CommandBar::ClickTool(const QString &band, const QString &tool)
{
    if (HasTool(band, tool))
        emit toolClicked(band, tool);
}

void CommandBar::SetPicture(const QString &band, const QString &tool, const QIcon &icon)
{
    if (Tool *t = FindTool(band, tool))
        t->action->setIcon(icon);
}

// Sets every band that has a widget to the same state, so showing the bar again also shows a band
// that ShowBand had hidden before.
void CommandBar::SetBarVisible(bool visible)
{
    for (auto it = m_bands.begin(); it != m_bands.end(); ++it) {
        if (it->widget != nullptr)
            it->widget->setVisible(visible);
    }
}

bool CommandBar::HasBand(const QString &band) const
{
    return m_bands.contains(band);
}

bool CommandBar::HasTool(const QString &band, const QString &tool) const
{
    return FindTool(band, tool) != nullptr;
}

void CommandBar::ShowBand(const QString &band, bool shown)
{
    auto it = m_bands.find(band);
    if (it == m_bands.end() || it->widget == nullptr)
        return;
    it->widget->setVisible(shown);
}

bool CommandBar::IsBandShown(const QString &band) const
{
    const Band b = m_bands.value(band);
    // isHidden() gives the band's own state, so a shown band still counts as shown while the main
    // window itself is hidden.
    return b.widget != nullptr && !b.widget->isHidden();
}

// Answers from the stored caption, because the action's text has its ampersands doubled.
QString CommandBar::Caption(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    return t == nullptr ? QString() : t->caption;
}

void CommandBar::SetCaption(const QString &band, const QString &tool, const QString &caption)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr || t->layout->kind == ToolKind::Separator)
        return;
    t->caption = caption;
    t->action->setText(ActionText(caption));
    // The caption label beside a text box keeps the text it was built with; only plain labels
    // change.
    if (t->label != nullptr && t->edit == nullptr)
        t->label->setText(caption);
    // Switches a tool-bar button between icon only and icon with text as its caption empties or
    // fills. Status panels keep showing text beside the icon.
    if (t->button != nullptr && band != QLatin1String("statusBar"))
        t->button->setToolButtonStyle(caption.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
}

QString CommandBar::ToolTip(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return QString();
    if (t->label != nullptr)
        return t->label->toolTip();
    if (t->container != nullptr)
        return t->container->toolTip();
    // For an action without a tip of its own Qt returns its text, so this can be the caption.
    return t->action->toolTip();
}

// Stored on the action and also on the widget, since the pointer rests on the label or container
// in a widget tool. ToolTip reads it back from the same places.
void CommandBar::SetToolTip(const QString &band, const QString &tool, const QString &toolTip)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return;
    t->action->setToolTip(toolTip);
    if (t->label != nullptr)
        t->label->setToolTip(toolTip);
    if (t->container != nullptr)
        t->container->setToolTip(toolTip);
}

QString CommandBar::Text(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return QString();
    // The field itself is the source for a text box; the stored text serves tools that have none.
    return t->edit != nullptr ? t->edit->text() : t->text;
}

void CommandBar::SetText(const QString &band, const QString &tool, const QString &text)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return;
    t->text = text;
    // setText() clears the field's modified flag and does not emit textEdited(), so a text set by
    // the program is not reported as toolTextChanged().
    if (t->edit != nullptr)
        t->edit->setText(text);
}

bool CommandBar::IsVisible(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    return t != nullptr && t->action->isVisible();
}

void CommandBar::SetVisible(const QString &band, const QString &tool, bool visible)
{
    if (Tool *t = FindTool(band, tool))
        t->action->setVisible(visible);
}

bool CommandBar::IsEnabled(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return false;
    // A window tool's action stays enabled, so its state has to come from the flag SetEnabled
    // keeps.
    return t->container != nullptr ? t->windowToolEnabled : t->action->isEnabled();
}

void CommandBar::SetEnabled(const QString &band, const QString &tool, bool enabled)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return;
    if (t->container != nullptr) {
        // The window a tool hosts stays usable while the tool is disabled: its owner
        // enables its controls itself. Only the tool's own state is kept.
        t->windowToolEnabled = enabled;
        return;
    }
    t->action->setEnabled(enabled);
}

bool CommandBar::IsChecked(const QString &band, const QString &tool) const
{
    const Tool *t = FindTool(band, tool);
    return t != nullptr && t->action->isChecked();
}

void CommandBar::SetChecked(const QString &band, const QString &tool, bool checked)
{
    Tool *t = FindTool(band, tool);
    if (t == nullptr)
        return;
    if (checked)
        t->action->setCheckable(true);
    t->action->setChecked(checked);
}

void CommandBar::RecalcLayout()
{
    // Tells the layouts that the size hints may have changed, for instance after new captions or
    // hidden tools.
    for (auto it = m_bands.begin(); it != m_bands.end(); ++it) {
        if (it->widget != nullptr)
            it->widget->updateGeometry();
    }
    // The menu bar measures the band in its corner only when it is set there
    // (or shown): set again, it gets the width of what it holds now.
    QMenuBar *menuBar = m_host->menuBar();
    if (QWidget *corner = menuBar->cornerWidget(Qt::TopRightCorner); corner != nullptr)
        menuBar->setCornerWidget(corner, Qt::TopRightCorner);
}
