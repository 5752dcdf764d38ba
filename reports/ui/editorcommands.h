#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <qnamespace.h>

#include <optional>

class CommonDialogRunner;
class GCommonDialog;
class QImage;
class QTextEdit;
class QWidget;

// The rich-text commands of the two editor windows (the text editor and the
// notes window): the tables that bind their menu items and tool keys to the
// commands, and the commands themselves on a rich-text box.

enum class EditorCommand
{
    FileOpen,
    FileSaveAs,
    FilePrint,
    FilePrintPreview,
    Close,
    EditUndo,
    EditRedo,
    EditCut,
    EditCopy,
    EditPaste,
    EditClear,
    EditSelectAll,
    InsertDate,
    InsertTime,
    InsertPictureFile,
    FormatFont,
    FormatBold,
    FormatItalic,
    FormatUnderline,
    AlignLeft,
    AlignCenter,
    AlignRight,
    FormatBullets,
    SaveContents,
    Balancing,
};

struct EditorCommandBinding
{
    QString key; // a menu item's name or a tool key
    EditorCommand command;
};

// The text editor's menu items ("miFOpen" ...) and tool keys ("btnOpen" ...).
const QList<EditorCommandBinding> &TextEditorCommandTable();
// The notes window's menu items ("mnuOpen" ...) and tool keys ("tlbOpen" ...).
const QList<EditorCommandBinding> &NotePadCommandTable();
// The command of `key` in `table`, compared exactly (letter case included);
// nothing for a key the table does not hold.
std::optional<EditorCommand> FindEditorCommand(const QList<EditorCommandBinding> &table, const QString &key);
// The freedesktop name of the picture that a tool button of `command` shows
// (ProgramIcon, common/programicons.h); empty for a command without a button.
QString EditorCommandPicture(EditorCommand command);
// The picture of the tool button `key` of `table` (its symbolic picture where
// the theme has no other); an empty icon for a key the table does not hold.
QIcon EditorToolIcon(const QList<EditorCommandBinding> &table, const QString &key);

// ---------------------------------------------------------------- commands on a box
// Each acts on the selection of `box` (the caret when nothing is selected)
// and gives the box the focus.

void EditUndo(QTextEdit &box);
void EditRedo(QTextEdit &box);
void EditCut(QTextEdit &box);
void EditCopy(QTextEdit &box);
void EditPaste(QTextEdit &box);
void EditClear(QTextEdit &box);
void EditSelectAll(QTextEdit &box);
// The selection replaced by " " + today's date (time) in the long format + " ".
void InsertDate(QTextEdit &box);
void InsertTime(QTextEdit &box);
// The picture embedded in place of the selection; the clipboard is not used.
void InsertPicture(QTextEdit &box, const QImage &picture);
// Off or mixed over the selection: on for all of it; on: off.
void FormatBold(QTextEdit &box);
void FormatItalic(QTextEdit &box);
void FormatUnderline(QTextEdit &box);
// Request 0 left, 1 centred, 2 right; any other request changes nothing.
void FormatAlign(QTextEdit &box, int request);
// Bullets of the selected paragraphs: off or mixed: on; on: off (with the
// indentation the bullets brought).
void FormatBullets(QTextEdit &box);

// The state of the selection, for the editor's check marks: a value for an
// attribute that is the same over the whole selection, nothing when mixed.
struct SelectionAttributes
{
    std::optional<bool> Bold, Italic, Underline;
    std::optional<Qt::Alignment> Alignment; // Qt::AlignLeft, AlignHCenter or AlignRight
    bool Bulleted = false;                  // every selected paragraph has a bullet
};
SelectionAttributes ReadSelectionAttributes(const QTextEdit &box);

// ---------------------------------------------------------------- dialog commands

// The dialogs of the editors run through this runner (tests script it); null
// restores the system's dialogs.
void SetEditorDialogRunner(CommonDialogRunner *runner);
// A window's dialog object, answering through the runner in force.
GCommonDialog &EditorDialog();

// The font dialog on the selection's font and colour (black when the colour
// is mixed); confirmed: the chosen font, styles and colour for the selection.
void FormatFont(QTextEdit &box, QWidget *owner);
// Asks for a picture file and embeds it (scaled as LoadPictureScaled does).
// A file that is no picture inserts nothing and is named in a warning.
void InsertPictureFile(QTextEdit &box, QWidget *owner);
// Asks for an RTF or text file and inserts it in place of the selection: RTF
// with its formatting, other text as plain text (UTF-8 when it is valid,
// otherwise Windows-1252). A file that cannot be read, is larger than 64 MB
// or is damaged RTF inserts nothing and is named in a warning.
void FileOpen(QTextEdit &box, QWidget *owner);
// Asks for a file name ("Machine notes" in the program folder) and writes
// the box's document there as RTF (a complete new file renamed over the old
// one). The window's change flag is not touched. A failed write is shown.
void FileSaveAs(QTextEdit &box, QWidget *owner);
// Prints `rtf` as one document of the print preview: shown modally when
// `preview`, otherwise printed on the default printer (a failure is shown).
void PrintRtf(const QByteArray &rtf, bool preview, QWidget *owner);

// Runs a command that acts on the box alone (open, save as, the edit,
// insert and format commands) with `owner` over its dialogs. False, with
// nothing done, for the commands of a window (print, close, save, balancing).
bool RunBoxCommand(EditorCommand command, QTextEdit &box, QWidget *owner);

// Installs the commands of the notes window's tool bar and menus
// (SetNoteEditorCommands): every key of NotePadCommandTable but the window's
// own ("tlbSaveContents", "mnuCLose"). In the all-notes view only Save As,
// Print and Print Preview act, on the all-notes text.
void InstallNoteEditorCommands();
