#pragma once

#include <QList>
#include <QString>

// The layout of the main window's command bar as data: every band and every tool in
// display order, with its kind, the band it opens, its picture and its caption. The
// CommandBar builds its menus, tool bars and status band from this table once, and
// no band or tool is added, removed or moved afterwards. Code finds a band by its
// name and a tool by its band's name and its own name.

enum class BandKind
{
    MenuBar,   // the main menu
    ToolBar,   // a tool bar docked at the top
    StatusBar, // the status band at the bottom
    Popup,     // a menu shown as a drop-down or as a context menu
    Palette,   // a small band of buttons opened from a drop-down tool
};

struct BandLayout
{
    QString name;
    BandKind kind;
    QString title; // the bar's own caption; empty for pop-ups
    int row;       // tool bars: 0 first row (beside the menu), 1 second row
};

enum class ToolKind
{
    Command,    // menu entry that runs a command
    Button,     // tool-bar button that runs a command
    SubMenu,    // entry that opens its sub-band; no command of its own
    DropDown,   // the arrow opens the sub-band, the face gives a click of its own
    Separator,
    Label,      // shows a text, takes no click (status panels take one)
    TextBox,    // one-line edit field; a change of its text is an event
    Window,     // hosts a small window of the program (the gap box)
    WindowList, // the list of the main window's open child windows
};

// How TranslateCommandBar captions a tool.
enum class CaptionForm
{
    Layout,  // keeps the layout caption
    Message, // GetMessageText(english, message)
    Dots,    // GetMessageText(english, message) followed by "..."
    Joined,  // the two messages joined by one blank
    HzText,  // the Hz unit text fetched at start-up
};

struct ToolLayout
{
    QString band;
    QString name;
    ToolKind kind = ToolKind::Command;
    QString subBand;      // SubMenu and DropDown: the band it opens
    int picture = 0;      // icon number (ProgramIconName), 0 without picture
    CaptionForm form = CaptionForm::Layout;
    int message = 0;      // message number of the caption (0: the English text stands)
    QString english;      // English caption, and the layout caption
    int message2 = 0;     // Joined: the second message
    QString english2;
    QString text;         // the text a tool carries beside its caption (popHeader)
    QString toolTip;      // a tool tip the layout holds

    // The caption the layout holds (the English caption in its final form).
    QString LayoutCaption() const;
};

const QList<BandLayout> &CommandBands();
const QList<ToolLayout> &CommandTools();

// The band layout of `name`; null when there is no such band.
const BandLayout *FindBandLayout(const QString &name);
// The tool `tool` of band `band`; null when the band holds no such tool.
const ToolLayout *FindToolLayout(const QString &band, const QString &tool);

// The bands whose tools TranslateCommandBar captions, in its order.
const QList<QString> &TranslatedBandOrder();
