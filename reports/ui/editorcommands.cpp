/*
 * Binds the menu items and tool keys of two editor windows to one set of rich-text commands and
 * carries those commands out on a QTextEdit. A key is looked up in its window's table, and the
 * command found selects a tool picture or is run by RunBoxCommand. The format commands first walk
 * the selected text pieces or paragraphs to learn the present state, then write the new one
 * through a text cursor. The file, picture and font commands share one dialog object, whose
 * answers come from the runner held in g_runner at that moment. Printing goes through the shared
 * preview document, and the handler installed for the notes window chooses which of its two boxes
 * a command works on.
 */
#include "reports/ui/editorcommands.h"

#include "common/atomicfile.h"
#include "common/capabilities.h"
#include "common/messages.h"
#include "common/programfolder.h"
#include "common/programicons.h"
#include "common/rtf.h"
#include "common/ui/GCommonDialog.h"
#include "common/ui/warning.h"
#include "database/currentdatabase.h"
#include "database/hierarchypicture.h"
#include "reports/notebalancing.h"
#include "reports/reportdocument.h"
#include "reports/ui/frmnotepad.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextList>
#include <QTime>

namespace {

using C = EditorCommand;

// Keeps the order of the rows and does not look for duplicate keys; FindEditorCommand would return
// the first of two equal ones. Keys are read as Latin-1.
QList<EditorCommandBinding> Table(std::initializer_list<std::pair<const char *, EditorCommand>> rows)
{
    QList<EditorCommandBinding> table;
    for (const auto &[key, command] : rows)
        table.append({QString::fromLatin1(key), command});
    return table;
}

// Called last by the box commands, so that typing can go on after a click on a tool button. A
// hidden or disabled box is left alone: Qt would otherwise remember the request and give a hidden
// box the focus once it is shown.
void Focus(QTextEdit &box)
{
    if (box.isVisible() && box.isEnabled())
        box.setFocus();
}

// The selection of `box` split at format changes: calls `each` with the
// character format of every piece (the caret's format without a selection).
template <typename Each>
void ForEachSelectedFormat(const QTextEdit &box, Each each)
{
    const QTextCursor cursor = box.textCursor();
    if (!cursor.hasSelection()) {
        each(cursor.charFormat());
        return;
    }
    // The selection is the half-open range from start to end, whichever end the caret is at,
    // because selectionStart and selectionEnd are already in order.
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock b = box.document()->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            // Fragments that only touch the selection are skipped. With 5 to 10 selected, a
            // fragment at 0 of length 5 ends at 5 and is left out, as is one that starts at 10;
            // one at 3 of length 4 is passed on although only part of it is selected. A selection
            // holding nothing but a paragraph break has no fragment, so `each` is then not called.
            if (f.position() + f.length() <= start || f.position() >= end)
                continue;
            each(f.charFormat());
        }
    }
}

// Reads one yes-or-no attribute over the selection: its value when all pieces agree, nothing when
// they differ or when the walk meets no piece. Callers cannot tell these two empty results apart.
template <typename Read>
std::optional<bool> Uniform(const QTextEdit &box, Read read)
{
    std::optional<bool> value;
    bool mixed = false;
    ForEachSelectedFormat(box, [&](const QTextCharFormat &f) {
        const bool on = read(f);
        if (value && *value != on)
            mixed = true;
        // Comparing each piece with the one before it is enough, since a difference anywhere shows
        // up between two neighbours. For on, off, on, the second piece sets `mixed`, and nothing
        // clears it again.
        value = on;
    });
    return mixed ? std::nullopt : value;
}

// The blocks the selection touches.
template <typename Each>
void ForEachSelectedBlock(const QTextEdit &box, Each each)
{
    const QTextCursor cursor = box.textCursor();
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    for (QTextBlock b = box.document()->findBlock(start); b.isValid(); b = b.next()) {
        each(b);
        // The test is "greater than", so a selection that ends right at the start of a paragraph
        // includes that paragraph too: with a first block at 0 of length 4 and a selection from 0
        // to 4, 4 > 4 fails and the second block is visited. A bare caret visits just its own
        // block.
        if (b.position() + b.length() > end)
            break;
    }
}

// Common body of bold, italic and underline. `read` tests a piece and `write` sets the same
// attribute in an empty format; merging that format changes this one property and leaves font,
// size and colour of each piece as they are.
template <typename Read, typename Write>
void ToggleCharacter(QTextEdit &box, Read read, Write write)
{
    const std::optional<bool> state = Uniform(box, read);
    QTextCharFormat f;
    // Only a selection that is on throughout is switched off. Half bold text therefore becomes
    // bold as a whole with the first call and normal with the second; an empty answer from Uniform
    // also counts as off.
    write(f, !(state && *state));
    QTextCursor cursor = box.textCursor();
    // The cursor is a copy, but a merge through it changes the document itself. Without a
    // selection there is no text to change, so the box's current format is set instead and applies
    // to what is typed next.
    if (cursor.hasSelection())
        cursor.mergeCharFormat(f);
    else
        box.mergeCurrentCharFormat(f);
    Focus(box);
}

// Not owned here: whoever sets a runner must keep it alive until another one or null takes its
// place.
CommonDialogRunner *g_runner = nullptr;

// Forwards every dialog to the runner in force at the time it opens.
class ForwardingRunner final : public CommonDialogRunner
{
public:
    FileDialogAnswer RunFileDialog(const FileDialogRequest &r) override { return Runner().RunFileDialog(r); }
    ColorDialogAnswer RunColorDialog(const ColorDialogRequest &r) override { return Runner().RunColorDialog(r); }
    FontDialogAnswer RunFontDialog(const FontDialogRequest &r) override { return Runner().RunFontDialog(r); }
    PrintDialogAnswer RunPrintDialog(const PrintDialogRequest &r) override { return Runner().RunPrintDialog(r); }
    PageSetupAnswer RunPageSetupDialog(const PageSetupRequest &r) override { return Runner().RunPageSetupDialog(r); }

private:
    // Looked up anew for each dialog, which lets the one static GCommonDialog of EditorDialog
    // follow a later SetEditorDialogRunner without being rebuilt.
    static CommonDialogRunner &Runner() { return g_runner != nullptr ? *g_runner : QtCommonDialogRunner(); }
};

// 67,108,864 bytes. A file of exactly this size is still opened. The warning in FileOpen states
// the limit as text, so both must change together.
constexpr qint64 kLargestOpenedFile = 64LL * 1024 * 1024;

// The open-file dialog; the chosen path, or empty when cancelled.
QString AskOpenFile(QWidget *owner, const QString &title, const QString &filter, const QString &defaultExt,
                    bool hideReadOnly, qint32 flags)
{
    QString name, fileTitle, chosenFilter = filter;
    bool readOnly = false;
    qint32 index = 1;
    if (!EditorDialog().VBGetOpenFileName(name, fileTitle, true, false, readOnly, hideReadOnly, chosenFilter, index,
                                          ProgramFolder(), title, defaultExt, owner, flags))
        return QString();
    return name;
}

} // namespace

// ---------------------------------------------------------------- tables

const QList<EditorCommandBinding> &TextEditorCommandTable()
{
    // Built at the first call and kept for the life of the program, so the returned reference
    // stays valid. A menu item and its tool key are separate rows with the same command; some
    // commands have only one of the two.
    static const QList<EditorCommandBinding> table = Table({
        {"miFOpen", C::FileOpen},          {"btnOpen", C::FileOpen},
        {"miFSaveAs", C::FileSaveAs},      {"btnSaveAs", C::FileSaveAs},
        {"miFPrint", C::FilePrint},        {"btnPrint", C::FilePrint},
        {"miFPrintPreview", C::FilePrintPreview}, {"btnPrintPreview", C::FilePrintPreview},
        {"miFExit", C::Close},
        {"miEUndo", C::EditUndo},          {"btnUndo", C::EditUndo},
        {"miERedo", C::EditRedo},          {"btnRedo", C::EditRedo},
        {"miECut", C::EditCut},            {"btnCut", C::EditCut},
        {"miECopy", C::EditCopy},          {"btnCopy", C::EditCopy},
        {"miEPaste", C::EditPaste},        {"btnPaste", C::EditPaste},
        {"miEClear", C::EditClear},
        {"milDate", C::InsertDate},        {"btnDate", C::InsertDate},
        {"milTime", C::InsertTime},        {"btnTime", C::InsertTime},
        {"milPicture", C::InsertPictureFile}, {"btnPicture", C::InsertPictureFile},
        {"miFFont", C::FormatFont},        {"btnColor", C::FormatFont},
        {"miFBold", C::FormatBold},        {"btnBold", C::FormatBold},
        {"miFItalic", C::FormatItalic},    {"btnItalic", C::FormatItalic},
        {"miFUnderline", C::FormatUnderline}, {"btnUnderline", C::FormatUnderline},
        {"miFLeft", C::AlignLeft},         {"btnLeft", C::AlignLeft},
        {"miFCenter", C::AlignCenter},     {"btnCenter", C::AlignCenter},
        {"miFRight", C::AlignRight},       {"btnRight", C::AlignRight},
        {"miFBullets", C::FormatBullets},  {"btnBullets", C::FormatBullets},
        {"btnSaveContents", C::SaveContents},
    });
    return table;
}

const QList<EditorCommandBinding> &NotePadCommandTable()
{
    // The keys must be spelled exactly as the window passes them, odd capitals as in "mnuCLose"
    // included, because the lookup respects letter case.
    static const QList<EditorCommandBinding> table = Table({
        {"mnuOpen", C::FileOpen},          {"tlbOpen", C::FileOpen},
        {"mnuSaveAs", C::FileSaveAs},      {"tlbSaveAs", C::FileSaveAs},
        {"mnuPrint", C::FilePrint},        {"tlbPrint", C::FilePrint},
        {"mnuPrintPreview", C::FilePrintPreview}, {"tlbPrintPreview", C::FilePrintPreview},
        {"mnuCLose", C::Close},
        {"mnuUndo", C::EditUndo},          {"tlbUndo", C::EditUndo},
        {"mnuRedo", C::EditRedo},          {"tlbRedo", C::EditRedo},
        {"mnuCut", C::EditCut},            {"tlbCut", C::EditCut},
        {"mnuCopy", C::EditCopy},          {"tlbCopy", C::EditCopy},
        {"mnuPaste", C::EditPaste},        {"tlbPaste", C::EditPaste},
        {"mnuClear", C::EditClear},
        {"mnuDate", C::InsertDate},        {"tlbDate", C::InsertDate},
        {"mnuTime", C::InsertTime},        {"tlbTime", C::InsertTime},
        {"mnuPicture", C::InsertPictureFile}, {"tlbPicture", C::InsertPictureFile},
        {"mnuFont", C::FormatFont},        {"mnuColor", C::FormatFont}, {"tlbColor", C::FormatFont},
        {"mnuBold", C::FormatBold},        {"tlbBold", C::FormatBold},
        {"mnuItalic", C::FormatItalic},    {"tlbItalic", C::FormatItalic},
        {"mnuUnderline", C::FormatUnderline}, {"tlbUnderline", C::FormatUnderline},
        {"mnuLeft", C::AlignLeft},         {"tlbLeft", C::AlignLeft},
        {"mnuCenter", C::AlignCenter},     {"tlbCenter", C::AlignCenter},
        {"mnuRight", C::AlignRight},       {"tlbRight", C::AlignRight},
        {"mnuBullets", C::FormatBullets},  {"tlbBullets", C::FormatBullets},
        {"tlbSaveContents", C::SaveContents},
        {"tlbBalancing", C::Balancing},
    });
    return table;
}

QString EditorCommandPicture(EditorCommand command)
{
    // Has no default branch, so a compiler that checks enum switches can report a new command that
    // was not given a picture or listed among those without one.
    switch (command) {
    case C::FileOpen: return QStringLiteral("document-open");
    case C::FileSaveAs: return QStringLiteral("document-save-as");
    case C::FilePrint: return QStringLiteral("document-print");
    case C::FilePrintPreview: return QStringLiteral("document-print-preview");
    case C::EditUndo: return QStringLiteral("edit-undo");
    case C::EditRedo: return QStringLiteral("edit-redo");
    case C::EditCut: return QStringLiteral("edit-cut");
    case C::EditCopy: return QStringLiteral("edit-copy");
    case C::EditPaste: return QStringLiteral("edit-paste");
    case C::InsertDate: return QStringLiteral("x-office-calendar");
    case C::InsertTime: return QStringLiteral("appointment-new");
    case C::InsertPictureFile: return QStringLiteral("insert-image");
    case C::FormatFont: return QStringLiteral("preferences-desktop-font");
    case C::FormatBold: return QStringLiteral("format-text-bold");
    case C::FormatItalic: return QStringLiteral("format-text-italic");
    case C::FormatUnderline: return QStringLiteral("format-text-underline");
    case C::AlignLeft: return QStringLiteral("format-justify-left");
    case C::AlignCenter: return QStringLiteral("format-justify-center");
    case C::AlignRight: return QStringLiteral("format-justify-right");
    case C::FormatBullets: return QStringLiteral("view-list-bullet");
    case C::SaveContents: return QStringLiteral("document-save");
    case C::Balancing: return QStringLiteral("office-chart-polar"); // the balancing run's polar plot
    case C::Close:
    case C::EditClear:
    case C::EditSelectAll:
        break;
    }
    return QString();
}

// A plain search from the top, adequate for tables of a few dozen rows. The first match wins.
std::optional<EditorCommand> FindEditorCommand(const QList<EditorCommandBinding> &table, const QString &key)
{
    for (const EditorCommandBinding &b : table)
        if (b.key == key) // exact, letter case included
            return b.command;
    return std::nullopt;
}

QIcon EditorToolIcon(const QList<EditorCommandBinding> &table, const QString &key)
{
    const std::optional<EditorCommand> command = FindEditorCommand(table, key);
    if (!command)
        return {};
    const QString picture = EditorCommandPicture(*command);
    // The symbolic picture is passed as the fallback, so it is looked up first, even where the
    // normal one exists.
    return ProgramIcon(picture, ProgramIcon(picture + QStringLiteral("-symbolic")));
}

// ---------------------------------------------------------------- commands on a box

void EditUndo(QTextEdit &box)
{
    box.undo();
    Focus(box);
}

void EditRedo(QTextEdit &box)
{
    box.redo();
    Focus(box);
}

void EditCut(QTextEdit &box)
{
    // Without a selection Qt cuts nothing and the clipboard keeps its content.
    box.cut();
    Focus(box);
}

void EditCopy(QTextEdit &box)
{
    box.copy();
    Focus(box);
}

void EditPaste(QTextEdit &box)
{
    box.paste();
    Focus(box);
}

// Deletes the selected text without putting it on the clipboard, which is the difference from
// EditCut. With a bare caret nothing is deleted, not even the character next to it.
void EditClear(QTextEdit &box)
{
    QTextCursor cursor = box.textCursor();
    if (cursor.hasSelection())
        cursor.removeSelectedText();
    Focus(box);
}

void EditSelectAll(QTextEdit &box)
{
    box.selectAll();
    Focus(box);
}

void InsertDate(QTextEdit &box)
{
    // insertText replaces the selection, if there is one. Wording and order of the date follow the
    // program's default QLocale, so the same command gives different text under another locale.
    box.textCursor().insertText(QLatin1Char(' ') + QLocale().toString(QDate::currentDate(), QLocale::LongFormat)
                                + QLatin1Char(' '));
    Focus(box);
}

void InsertTime(QTextEdit &box)
{
    box.textCursor().insertText(QLatin1Char(' ') + QLocale().toString(QTime::currentTime(), QLocale::LongFormat)
                                + QLatin1Char(' '));
    Focus(box);
}

void InsertPicture(QTextEdit &box, const QImage &picture)
{
    QTextCursor cursor = box.textCursor();
    ::InsertPicture(cursor, picture);
    // textCursor returns a copy, so the cursor is handed back to move the box's caret to where the
    // insertion left it.
    box.setTextCursor(cursor);
    Focus(box);
}

void FormatBold(QTextEdit &box)
{
    // Weights above Bold count as bold too, while a half-bold weight does not: the first call
    // raises it to Bold, the next lowers it to Normal. ReadSelectionAttributes uses the same
    // threshold, so that check mark and command agree.
    ToggleCharacter(
        box, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; },
        [](QTextCharFormat &f, bool on) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void FormatItalic(QTextEdit &box)
{
    ToggleCharacter(
        box, [](const QTextCharFormat &f) { return f.fontItalic(); },
        [](QTextCharFormat &f, bool on) { f.setFontItalic(on); });
}

void FormatUnderline(QTextEdit &box)
{
    ToggleCharacter(
        box, [](const QTextCharFormat &f) { return f.fontUnderline(); },
        [](QTextCharFormat &f, bool on) { f.setFontUnderline(on); });
}

void FormatAlign(QTextEdit &box, int request)
{
    // Indexed by the request number, so the order of the entries is fixed. AlignAbsolute keeps
    // left and right as physical sides; without it Qt swaps them in right-to-left paragraphs.
    static const Qt::Alignment alignments[] = {Qt::AlignLeft | Qt::AlignAbsolute, Qt::AlignHCenter,
                                               Qt::AlignRight | Qt::AlignAbsolute};
    if (request >= 0 && request <= 2)
        box.setAlignment(alignments[request]);
    Focus(box);
}

void FormatBullets(QTextEdit &box)
{
    // Stays true only when each touched paragraph is in a list with the disc style. A paragraph in
    // a numbered list thus counts as "off", and the command turns it into a bullet.
    bool all = true;
    ForEachSelectedBlock(box, [&all](const QTextBlock &b) {
        const QTextList *list = b.textList();
        all = all && list != nullptr && list->format().style() == QTextListFormat::ListDisc;
    });
    QTextCursor cursor = box.textCursor();
    // One edit block for the whole change, so that a single undo takes it back however many
    // paragraphs it touched. It groups the edits made through the other cursors below as well,
    // because the block belongs to the document.
    cursor.beginEditBlock();
    if (all) {
        ForEachSelectedBlock(box, [](const QTextBlock &b) {
            if (QTextList *list = b.textList())
                list->remove(b);
            QTextCursor c(b);
            // Read after the removal on purpose: list membership is part of the block format, and
            // a copy taken earlier would put the paragraph back into its list. Starting from the
            // present format also keeps the alignment.
            QTextBlockFormat f = b.blockFormat();
            // Taking a paragraph out of a list leaves it the list's indentation, which would stay
            // as an empty margin if it were not reset.
            f.setIndent(0);
            f.setTextIndent(0);
            f.setLeftMargin(0);
            c.setBlockFormat(f);
        });
    } else {
        QTextListFormat f;
        f.setStyle(QTextListFormat::ListDisc);
        // Puts all paragraphs of the selection into one new list, also those that were in another
        // list before.
        cursor.createList(f);
    }
    cursor.endEditBlock();
    Focus(box);
}

SelectionAttributes ReadSelectionAttributes(const QTextEdit &box)
{
    SelectionAttributes a;
    a.Bold = Uniform(box, [](const QTextCharFormat &f) { return f.fontWeight() >= QFont::Bold; });
    a.Italic = Uniform(box, [](const QTextCharFormat &f) { return f.fontItalic(); });
    a.Underline = Uniform(box, [](const QTextCharFormat &f) { return f.fontUnderline(); });
    std::optional<Qt::Alignment> alignment;
    bool mixed = false, bulleted = true;
    ForEachSelectedBlock(box, [&](const QTextBlock &b) {
        const Qt::Alignment horizontal = b.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        // Reduces the alignment to three values so that paragraphs can be compared. The
        // AlignAbsolute flag set by FormatAlign is dropped here, so left with and without it are
        // equal; justified text reads as left.
        const Qt::Alignment kind = horizontal & Qt::AlignHCenter ? Qt::AlignHCenter
            : horizontal & Qt::AlignRight                        ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
        if (alignment && *alignment != kind)
            mixed = true;
        alignment = kind;
        bulleted = bulleted && b.textList() != nullptr;
    });
    if (!mixed)
        a.Alignment = alignment;
    a.Bulleted = bulleted;
    return a;
}

// ---------------------------------------------------------------- dialog commands

void SetEditorDialogRunner(CommonDialogRunner *runner)
{
    g_runner = runner;
}

GCommonDialog &EditorDialog()
{
    // Both are function statics, created at the first use. The runner comes first because the
    // dialog is built on it, and statics are destroyed in reverse order, so it also outlives the
    // dialog.
    static ForwardingRunner forwarding;
    static GCommonDialog dialog(forwarding);
    return dialog;
}

void FormatFont(QTextEdit &box, QWidget *owner)
{
    // The font at the caret, which the dialog starts from even when the selection holds several
    // fonts.
    QFont font = box.currentFont();
    // Mixed colours read as black.
    std::optional<QColor> colour;
    bool mixed = false;
    ForEachSelectedFormat(box, [&](const QTextCharFormat &f) {
        // Text without a colour of its own has no foreground brush; it is taken as black, so it
        // does not count as different from text set to black.
        const QColor c = f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color();
        if (colour && *colour != c)
            mixed = true;
        colour = c;
    });
    const QColor shown = mixed || !colour ? QColor(Qt::black) : *colour;
    // Red is in the lowest byte, then green, then blue. Red 255, green 128, blue 0 gives 255 + 128
    // * 256 = 33023, and the unpacking below returns the same three parts. QColor's own rgb() has
    // red and blue the other way round.
    qint32 colourRef = shown.red() | (shown.green() << 8) | (shown.blue() << 16);
    qint32 printer = -1, flags = 0x101;
    if (EditorDialog().VBChooseFont(font, printer, owner, colourRef, 5, 72, flags)) {
        QTextCharFormat f;
        // Unlike the toggles, a confirmed dialog writes family, weight, colour, slant, underline
        // and strike-out together, so a selection of mixed formats becomes uniform in all of them.
        // Cancelling leaves the text as it was.
        f.setFontFamilies({font.family()});
        f.setFontWeight(font.bold() ? QFont::Bold : QFont::Normal);
        f.setForeground(QColor(colourRef & 0xFF, (colourRef >> 8) & 0xFF, (colourRef >> 16) & 0xFF));
        f.setFontItalic(font.italic());
        f.setFontUnderline(font.underline());
        // A font given in pixels reports a point size of -1. The size is then left out of the
        // format, and the text keeps the sizes it has.
        if (font.pointSizeF() > 0)
            f.setFontPointSize(font.pointSizeF());
        f.setFontStrikeOut(font.strikeOut());
        QTextCursor cursor = box.textCursor();
        if (cursor.hasSelection())
            cursor.mergeCharFormat(f);
        else
            box.mergeCurrentCharFormat(f);
    }
    Focus(box);
}

void InsertPictureFile(QTextEdit &box, QWidget *owner)
{
    // Pairs of description and patterns, separated by bars. Each piece ends with a bar to join the
    // next one; the last has none.
    const QString filter = QStringLiteral("(*.bmp,*.jpg,*.gif,*.wmf,*.rle,*.cur,*.ico)|*.bmp;*.jpg;*.gif;*.wmf;*.rle;*.cur;*.ico|")
        + QStringLiteral(" (*.bmp)|*.bmp|") + QStringLiteral(" (*.jpg)|*.jpg|") + QStringLiteral(" (*.gif)|*.gif|")
        + QStringLiteral(" (*.wmf)|*.wmf|") + QStringLiteral(" (*.rle)|*.rle|") + QStringLiteral(" (*.cur)|*.cur|")
        + QStringLiteral(" (*.ico)|*.ico");
    const QString path = AskOpenFile(owner, GetMessageText(QStringLiteral("Insert picture"), 263), filter, QString(),
                                     true, 2625548);
    if (path.isEmpty())
        return;
    QString reason;
    // Loaded before the box is touched, so a file that fails leaves the selection in place.
    const QImage picture = LoadPictureScaled(path, &reason);
    if (picture.isNull()) {
        ShowWarning(owner, reason);
        return;
    }
    InsertPicture(box, picture);
}

void FileOpen(QTextEdit &box, QWidget *owner)
{
    const QString path = AskOpenFile(owner, QStringLiteral("Open Document..."),
                                     QStringLiteral("Rich or Text Files (*.rtf, *.txt)|*.rtf;*.txt"),
                                     QStringLiteral("RTF"), false, 0);
    if (path.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    // Checked before anything is read, so that a huge file is never brought into memory. A missing
    // file has size 0, passes this test and is reported by the failed open below.
    if (QFileInfo(path).size() > kLargestOpenedFile) {
        ShowWarning(owner, GetMessageText(QStringLiteral("%1 is too large to open (more than 64 MB)."), 14380).arg(shown));
        return;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        ShowWarning(owner, GetMessageText(QStringLiteral("%1 cannot be read: %2"), 14381).arg(shown, file.errorString()));
        return;
    }
    const QByteArray bytes = file.readAll();
    // readAll returns what it got so far when reading breaks off, so only the error state tells a
    // short file from a failed read. Without this test a part of the file could be inserted.
    if (file.error() != QFileDevice::NoError) {
        ShowWarning(owner, GetMessageText(QStringLiteral("%1 cannot be read: %2"), 14381).arg(shown, file.errorString()));
        return;
    }
    if (IsRtf(bytes)) {
        // Damaged RTF is refused whole rather than inserted in part.
        QTextDocument check;
        // A trial run into a throwaway document: one warning is enough to refuse the file. The
        // bytes are then read a second time by InsertRtf, this time into the box. Files that are
        // not RTF skip the trial.
        const RtfReadResult read = ReadRtf(check, bytes);
        if (!read.Warnings.isEmpty()) {
            ShowWarning(owner, GetMessageText(QStringLiteral("%1 is damaged and was not inserted: %2"), 14382)
                                   .arg(shown, read.Warnings.join(QStringLiteral("; "))));
            return;
        }
    }
    QTextCursor cursor = box.textCursor();
    // Removal and insertion form one undo step, so one undo brings back the replaced text.
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    InsertRtf(cursor, bytes);
    cursor.endEditBlock();
    box.setTextCursor(cursor);
    Focus(box);
}

void FileSaveAs(QTextEdit &box, QWidget *owner)
{
    // Goes in as the suggested name and comes back as the chosen path, which is used for the
    // writing and in the warning.
    QString name = GetMessageText(QStringLiteral("Machine notes"), 260), fileTitle;
    QString filter = GetMessageText(QStringLiteral("Rich Text File"), 10019) + QStringLiteral(" (*.rtf)|*.rtf");
    qint32 index = 1, flags = 0;
    if (!EditorDialog().VBGetSaveFileName(name, fileTitle, true, filter, index, ProgramFolder(),
                                          GetMessageText(QStringLiteral("Save as"), 261) + QStringLiteral("..."),
                                          QStringLiteral("RTF"), owner, flags))
        return;
    QString reason;
    if (!WriteFileWhole(name, WriteRtf(*box.document()), FileUnderConstruction::Existing::Replace, &reason,
                        FileUnderConstruction::Access::User)) {
        ShowWarning(owner, GetMessageText(QStringLiteral("%1 was not written: %2"), 14383).arg(QDir::toNativeSeparators(name), reason));
        return;
    }
    Focus(box);
}

void PrintRtf(const QByteArray &rtf, bool preview, QWidget *owner)
{
    ReportPrinting *printing = TheService<ReportPrinting>();
    if (printing == nullptr)
        return;
    // Qt stacks override cursors, so this call needs exactly one restore. That comes before the
    // warning and the preview, which would otherwise open under the wait cursor.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    ReportDocument &doc = printing->PreviewDocument();
    doc.StartDoc();
    doc.RichText(rtf);
    const WriteOutcome ended = doc.EndDoc();
    QGuiApplication::restoreOverrideCursor();
    // A failed outcome is shown but does not end the function: the preview or the printing still
    // follows.
    if (!ended.IsWritten())
        ShowWarning(owner, ended.Reason);
    if (preview) {
        printing->ShowPreview();
        return;
    }
    QString reason;
    if (!printing->PrintPreviewDocument(&reason))
        ShowWarning(owner, reason);
}

// True means that the command belongs to the box and was passed on, not that it changed something:
// a cancelled dialog or a refused file also gives true.
bool RunBoxCommand(EditorCommand command, QTextEdit &box, QWidget *owner)
{
    switch (command) {
    case C::FileOpen:
        FileOpen(box, owner);
        return true;
    case C::FileSaveAs:
        FileSaveAs(box, owner);
        return true;
    case C::EditUndo:
        EditUndo(box);
        return true;
    case C::EditRedo:
        EditRedo(box);
        return true;
    case C::EditCut:
        EditCut(box);
        return true;
    case C::EditCopy:
        EditCopy(box);
        return true;
    case C::EditPaste:
        EditPaste(box);
        return true;
    case C::EditClear:
        EditClear(box);
        return true;
    case C::EditSelectAll:
        EditSelectAll(box);
        return true;
    case C::InsertDate:
        InsertDate(box);
        return true;
    case C::InsertTime:
        InsertTime(box);
        return true;
    case C::InsertPictureFile:
        InsertPictureFile(box, owner);
        return true;
    case C::FormatFont:
        FormatFont(box, owner);
        return true;
    case C::FormatBold:
        FormatBold(box);
        return true;
    case C::FormatItalic:
        FormatItalic(box);
        return true;
    case C::FormatUnderline:
        FormatUnderline(box);
        return true;
    case C::AlignLeft:
        FormatAlign(box, 0);
        return true;
    case C::AlignCenter:
        FormatAlign(box, 1);
        return true;
    case C::AlignRight:
        FormatAlign(box, 2);
        return true;
    case C::FormatBullets:
        FormatBullets(box);
        return true;
    case C::FilePrint:
    case C::FilePrintPreview:
    case C::Close:
    case C::SaveContents:
    case C::Balancing:
        break;
    }
    return false;
}

// ---------------------------------------------------------------- the notes window

void InstallNoteEditorCommands()
{
    // The two commands left out get no handler here, so the window has to act on their keys
    // itself.
    QStringList keys;
    for (const EditorCommandBinding &b : NotePadCommandTable())
        if (b.command != EditorCommand::SaveContents && b.command != EditorCommand::Close)
            keys << b.key;
    SetNoteEditorCommands(keys, [](frmNotePad &w, const QString &key) {
        const std::optional<EditorCommand> command = FindEditorCommand(NotePadCommandTable(), key);
        if (!command)
            return;
        QTextEdit &box = *w.rtfBoxNotes();
        // Saving and printing use the text in view, while the editing commands further down work
        // on the single note's box. The document is taken as it stands in the box, with changes
        // that are not saved yet.
        QTextEdit &shown = w.AllNotesView() ? *w.rtfBoxAll() : box;
        const bool fileCommand = *command == EditorCommand::FileSaveAs || *command == EditorCommand::FilePrint
            || *command == EditorCommand::FilePrintPreview;
        // Must come before the dispatch: in the all-notes view the editing commands would
        // otherwise change the single note's box, which is not the text in view. The balancing
        // report is stopped here too.
        if (w.AllNotesView() && !fileCommand)
            return;
        if (*command == EditorCommand::FileSaveAs)
            FileSaveAs(shown, &w);
        else if (*command == EditorCommand::FilePrint || *command == EditorCommand::FilePrintPreview)
            PrintRtf(WriteRtf(*shown.document()), *command == EditorCommand::FilePrintPreview, &w);
        else if (*command == EditorCommand::Balancing)
            PrintNoteBalancingReport(*CurrentDatabase.Connection, w.NrMach(), w.NoteDate(), BalancingReportSections{});
        else if (*command != EditorCommand::EditSelectAll) // the text editor's pop-up menu only
            RunBoxCommand(*command, box, &w);
        // Runs after each command that got this far, a cancelled one included, so the window's
        // state follows the box. The early returns above skip it.
        w.RefreshNotepadState();
    });
}
