/*
 * Runs the one rich text window that edits machine descriptions, report texts and the descriptions
 * in a template database; m_typeContents tells them apart. A caller sets the type and the numbers,
 * then calls the matching Reface method, which prepares the window, loads the text and refreshes
 * the tools. Edits raise m_contentsChanged, and SaveEditorContents picks the writer by type on
 * command or on closing, where a refused write keeps the window open. m_contentsReady holds back
 * the tool refresh during a load, and the shared flags DescriptionShown and GraphViewActive
 * control whether a description is reloaded and whether text may be edited or stored.
 */
#include "reports/ui/frmtexteditor.h"

#include "common/capabilities.h"
#include "common/commandbarcontrol.h"
#include "common/machinewindowsync.h"
#include "common/mainwindowstate.h"
#include "common/messages.h"
#include "common/rtf.h"
#include "common/ui/warning.h"
#include "common/ui/windowregistry.h"
#include "common/usersettings.h"
#include "common/windowopener.h"
#include "database/currentdatabase.h"
#include "database/machinedescription.h"
#include "database/machinenotes.h"
#include "reports/printersettings.h"
#include "reports/reportfields.h"
#include "reports/ui/editorcommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QToolBar>

#include <cmath>

namespace {

constexpr double kTexteditorTwips = 15.0; // twips per pixel
constexpr int kMinWidthTwips = 7950, kMinHeightTwips = 3280;

// Rounding up keeps the result from falling below the twip limits: 7950 / 15 is 530, and 3280 / 15
// is 218.67, which becomes 219.
QSize LeastOuterSize()
{
    return QSize(static_cast<int>(std::ceil(kMinWidthTwips / kTexteditorTwips)),
                 static_cast<int>(std::ceil(kMinHeightTwips / kTexteditorTwips)));
}

// The tool bar's keys, in their order.
const char *const kTools[] = {
    "btnOpen", "btnSaveAs", "btnPrint",  "btnPrintPreview", "btnUndo",   "btnRedo",      "btnCut",
    "btnCopy", "btnPaste",  "btnDate",   "btnTime",         "btnPicture", "btnBold",     "btnItalic",
    "btnUnderline", "btnColor", "btnLeft", "btnCenter",     "btnRight",  "btnBullets",   "btnSaveContents",
};
// These keys fill m_headerPopup in the constructor. DisableHeaderPopup names the same keys again,
// so a new tool has to be entered in both places.
const char *const kHeaderTools[] = {"butHDate", "butHTime", "butHMNam", "butHMPic", "butHMDes",
                                    "butHMPar", "butHNote", "butHNDat", "butHTotal", "butHDBas"};

// A QPointer turns null by itself when the window is destroyed, for instance together with its
// parent. Instance then builds a new window instead of using a dangling pointer.
QPointer<frmTextEditor> &TexteditorTheWindow()
{
    static QPointer<frmTextEditor> window;
    return window;
}

// Without a window opener the result is null, and the editor becomes a window without a parent.
QWidget *TexteditorMainWindow()
{
    WindowOpener *opener = TheWindowOpener();
    return opener != nullptr ? qobject_cast<QWidget *>(opener->OwnerWindow()) : nullptr;
}

// The connection is dereferenced without a test, so a database must be present before this is
// called.
DbConnection &TexteditorDb()
{
    return *CurrentDatabase.Connection;
}

QString Text(const char *english, qint32 number)
{
    return GetMessageText(QString::fromLatin1(english), number);
}

// OpenWindow and SaveEditorContents list the same three modes in their switches; a new report text
// mode has to be added there too.
bool IsReportTextMode(qint32 mode)
{
    return mode == 3 || mode == 7 || mode == 8;
}

} // namespace

frmTextEditor::frmTextEditor(QWidget *owner)
    : QMainWindow(owner != nullptr ? owner : TexteditorMainWindow(), Qt::Tool)
{
    setObjectName(QStringLiteral("frmTextEditor"));
    setWindowTitle(QStringLiteral("TextEditor"));
    // The frame, title bar included, is never smaller than 7950 x 3280 twips.
    HoldLeastOuterSize(this, LeastOuterSize());
    // This gives 525 x 301 pixels as a first size; OpenWindow replaces it with the stored one.
    resize(qRound(7875 / kTexteditorTwips), qRound(4515 / kTexteditorTwips));
    for (const char *tool : kHeaderTools)
        m_headerPopup.insert(QString::fromLatin1(tool), PopupToolState{});
    // The controls must exist before the window joins the machine sync, because the hooks reach
    // the text box and the tools.
    BuildControls();
    RegisterOpenWindow(this); // the windows that close it with themselves find it
    // The hooks are given by position, and the third is left empty on purpose of that order. They
    // let the sync ask whether a description is showing, have it saved, change or read the
    // machine, and reload the text. They capture this, so the window must leave the sync before it
    // goes.
    JoinMachineWindowSync(MachineWindowRole::Description, this,
                          MachineWindowHooks{
                              [] { return DescriptionShown; },
                              [this] { SaveContinutDescription(); },
                              {},
                              [this](qint32 machine) { setNrMach(machine); },
                              [this] { return NrMach(); },
                              [this] { RefaceDescription(); },
                          });
}

frmTextEditor::~frmTextEditor()
{
    // Without this the sync would keep hooks that point to a destroyed window.
    LeaveMachineWindowSync(this);
}

// The window is made on first use, with the main window as its parent when there is one. Closing
// only hides it, so later calls get the same object with its members as they were left.
frmTextEditor &frmTextEditor::Instance()
{
    if (TexteditorTheWindow().isNull())
        TexteditorTheWindow() = new frmTextEditor();
    return *TexteditorTheWindow();
}

bool frmTextEditor::Exists()
{
    return !TexteditorTheWindow().isNull();
}

// Buttons and menu items share one scheme: the key is the object name, the index in m_tools or
// m_items, and the argument of ToolClick. The methods that set texts and states look the keys up
// without a null test, so each key they name must be created here.
void frmTextEditor::BuildControls()
{
    m_toolbar = addToolBar(QStringLiteral("Toolbar1"));
    m_toolbar->setObjectName(QStringLiteral("Toolbar1"));
    m_toolbar->setMovable(false);
    m_toolbar->setIconSize(QSize(16, 16)); // all 21 buttons in the window's smallest width
    // The buttons side by side, as a tool bar of pictures packs them: with
    // the style's gaps between them they would pass the least width.
    m_toolbar->setStyleSheet(QStringLiteral("QToolBar { spacing: 0px; } QToolBar::separator { width: 3px; }"));
    for (const char *tool : kTools) {
        const QString key = QString::fromLatin1(tool);
        // The first three characters, "btn", are cut off, so "btnSaveAs" gets the text "SaveAs".
        // The translated tool tip comes later from InitiateTranslate.
        QAction *a = m_toolbar->addAction(EditorToolIcon(TextEditorCommandTable(), key), key.mid(3));
        a->setObjectName(key);
        m_tools.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { ToolClick(key); });
        if (key == QLatin1String("btnPaste") || key == QLatin1String("btnPicture")
            || key == QLatin1String("btnColor") || key == QLatin1String("btnBullets"))
            m_toolbar->addSeparator();
    }

    const auto menu = [this](const char *name) {
        QMenu *m = menuBar()->addMenu(QString());
        m->setObjectName(QString::fromLatin1(name));
        m_menus.insert(QString::fromLatin1(name), m);
        return m;
    };
    // Menus and items start with empty texts. InitiateTranslate fills them at each opening, so a
    // new item needs a line there as well.
    const auto item = [this](QMenu *m, const char *name) {
        const QString key = QString::fromLatin1(name);
        QAction *a = m->addAction(QString());
        a->setObjectName(key);
        m_items.insert(key, a);
        connect(a, &QAction::triggered, this, [this, key] { ToolClick(key); });
        return a;
    };
    QMenu *file = menu("mnuFile");
    for (const char *n : {"miFOpen", "miFSaveAs", "miFPrint", "miFPrintPreview"})
        item(file, n);
    file->addSeparator();
    item(file, "miFExit");
    QMenu *edit = menu("mnuEdit");
    for (const char *n : {"miEUndo", "miERedo", "miECut", "miECopy", "miEPaste", "miEClear"})
        item(edit, n);
    QMenu *insert = menu("mnuInsert");
    for (const char *n : {"milDate", "milTime", "milPicture"})
        item(insert, n);
    QMenu *format = menu("mnuFormat");
    item(format, "miFFont");
    format->addSeparator();
    // Qt flips the mark of a checkable item by itself on a click. The RefreshEditorState at the
    // end of ToolClick then sets it to what the text really has.
    for (const char *n : {"miFBold", "miFItalic", "miFUnderline"})
        item(format, n)->setCheckable(true);
    format->addSeparator();
    for (const char *n : {"miFLeft", "miFCenter", "miFRight"})
        item(format, n)->setCheckable(true);
    format->addSeparator();
    item(format, "miFBullets")->setCheckable(true);

    m_box = new QTextEdit(this);
    m_box->setObjectName(QStringLiteral("rtfBoxNotes"));
    // Qt's own context menu is switched off because eventFilter answers the right button with the
    // program's popup bands.
    m_box->setContextMenuPolicy(Qt::NoContextMenu);
    m_box->hide();
    setCentralWidget(m_box);
    // A scroll area such as QTextEdit receives its mouse events on the viewport, so a filter on
    // the box itself would not see the clicks.
    m_box->viewport()->installEventFilter(this);
    // textChanged fires for format changes and for loading as well as for typing. Each loader
    // therefore has to clear the flag after its last change to the document.
    connect(m_box, &QTextEdit::textChanged, this, [this] {
        if (!m_contentsChanged)
            m_contentsChanged = true;
    });
    connect(m_box, &QTextEdit::cursorPositionChanged, this, &frmTextEditor::RefreshEditorState);
    connect(m_box, &QTextEdit::selectionChanged, this, &frmTextEditor::RefreshEditorState);

    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    m_paper = new QLabel(bar);
    m_paper->setObjectName(QStringLiteral("Panel1"));
    bar->addWidget(m_paper, 1);
    for (const char *panel : {"CAPS", "NUM", "INS"}) {
        auto *l = new QLabel(QString::fromLatin1(panel), bar);
        l->setObjectName(QString::fromLatin1(panel));
        bar->addPermanentWidget(l);
    }
}

// ---------------------------------------------------------------- opening and closing

void frmTextEditor::OpenWindow()
{
    m_open = true;
    // The flag keeps the resizing done further down from calling ShowFormObjects, which would show
    // a box that a loader has hidden.
    m_isLoading = true;
    if (m_nrHeader != 0 && m_nrMach == 0)
        m_nrMach = 1; // a report text from the options dialog: the editing tools count as enabled
    m_contentsReady = true;
    // The texts are set at each opening, so a changed language is seen the next time the editor
    // opens.
    InitiateTranslate();
    // The key selects the stored window place, so descriptions, report texts and template
    // descriptions each keep their own. The three report text modes share one place.
    switch (m_typeContents) {
    case 2:
        m_positionKey = QStringLiteral("Description");
        DescriptionShown = true;
        break;
    case 3:
    case 7:
    case 8:
        m_positionKey = QStringLiteral("ReportHeader");
        break;
    case 4:
        m_positionKey = QStringLiteral("TemplateDescription");
        break;
    default:
        break; // the previous key stays
    }
    m_contentsChanged = false;

    const UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    const QString key = m_positionKey.isEmpty() ? QStringLiteral("Description") : m_positionKey;
    const double width = settings.PositionTwips(key, Edge::Width, 7900);
    const double height = settings.PositionTwips(key, Edge::Height, 5600);
    // Without a kept place the editor opens at the top left of the main
    // window's child area, below its menu and tool bars.
    const QPoint corner = DefaultWindowPlace(QSize(qRound(width / kTexteditorTwips), qRound(height / kTexteditorTwips)),
                                             Qt::TopLeftCorner);
    double left = settings.PositionTwips(key, Edge::Left, qRound(corner.x() * kTexteditorTwips));
    double top = settings.PositionTwips(key, Edge::Top, qRound(corner.y() * kTexteditorTwips));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        // Kept on the screen when it was stored further right or down;
        // negative places are used as they are.
        const QRect s = screen->geometry();
        // At most 95 percent of the screen lies to the left of the window: on a screen 1920 pixels
        // wide, left is limited to 1824 pixels or 27360 twips, so a strip stays within reach.
        left = std::min(left, 0.95 * s.width() * kTexteditorTwips);
        top = std::min(top, 0.95 * s.height() * kTexteditorTwips);
    }
    // The stored place and size are the frame's, title bar included; a size
    // below the least one is raised to it.
    const QSize size = QSize(qRound(width / kTexteditorTwips), qRound(height / kTexteditorTwips)).expandedTo(LeastOuterSize());
    SetOuterGeometry(this, QRect(QPoint(qRound(left / kTexteditorTwips), qRound(top / kTexteditorTwips)), size));
    m_isLoading = false;
}

void frmTextEditor::showEvent(QShowEvent *event)
{
    // The Reface methods open the window state themselves before it is shown. This covers a plain
    // show(), and m_open keeps the preparation to once per opening.
    if (!m_open)
        OpenWindow();
    QMainWindow::showEvent(event);
}

void frmTextEditor::closeEvent(QCloseEvent *event)
{
    // The frame is measured while the window is still shown, before hide() below.
    const QRect outer = OuterRect(this);
    // A text that was not stored keeps the editor open with what was typed,
    // however the closing was asked for; the save has said why.
    if (m_contentsChanged && !GraphViewActive) {
        if (!SaveEditorContents()) {
            event->ignore();
            return;
        }
    }
    hide();
    DescriptionShown = false;
    // Forgetting the loaded machine makes RefaceDescription read the text again at the next
    // opening, even for the same machine.
    m_loadedMachId = 0;
    UserSettings &settings = UserSettings::Instance();
    using Edge = UserSettings::Edge;
    const QString key = m_positionKey.isEmpty() ? QStringLiteral("Description") : m_positionKey;
    // The place is written in twips under the key that OpenWindow reads, so pixels are multiplied
    // by 15 here and divided by 15 there.
    settings.SetPositionTwips(key, Edge::Left, qRound(outer.x() * kTexteditorTwips));
    settings.SetPositionTwips(key, Edge::Top, qRound(outer.y() * kTexteditorTwips));
    settings.SetPositionTwips(key, Edge::Width, qRound(outer.width() * kTexteditorTwips));
    settings.SetPositionTwips(key, Edge::Height, qRound(outer.height() * kTexteditorTwips));
    // From here the next show or Reface call runs OpenWindow again and picks up the place just
    // stored.
    m_open = false;
    event->accept();
}

void frmTextEditor::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The first sizing on showing has no old size, and putting the frame in
    // its place once the window manager has framed it still belongs to the
    // opening: only a real resize shows a box a loader hid.
    if (!m_isLoading && event->oldSize().isValid() && !PlacingOuter(this))
        ShowFormObjects();
}

void frmTextEditor::ShowFormObjects()
{
    m_box->show();
    if (!m_captionTag.isEmpty())
        setWindowTitle(m_captionTag);
}

void frmTextEditor::SetCaption(const QString &caption)
{
    // The caption is kept as well as set, so that ShowFormObjects can put it back after a resize.
    m_captionTag = caption;
    setWindowTitle(caption);
}

// ---------------------------------------------------------------- loaders

void frmTextEditor::LoadText(const QByteArray &rtf, const QString &what)
{
    m_contentsChanged = true; // held: loading is no edit
    QTextDocument *doc = m_box->document();
    doc->clear();
    QStringList damage;
    // Text that is not RTF is taken as UTF-8 plain text, so such a stored text opens as well. It
    // is written back as RTF after an edit.
    if (IsRtf(rtf))
        damage = ReadRtf(*doc, rtf).Warnings;
    else
        m_box->setPlainText(QString::fromUtf8(rtf));
    // Without this, Undo could step back past the load and remove the text that was just read.
    doc->clearUndoRedoStacks();
    // The flag is cleared even when parts could not be read, so closing without an edit leaves the
    // stored text as it was.
    m_contentsChanged = false;
    if (!damage.isEmpty())
        ShowWarning(this, GetMessageText(QStringLiteral("%1 cannot be read whole (%2). It is shown as far as it could be "
                                                        "read; an edit stores what is shown in its place."),
                                         14408)
                              .arg(what, damage.join(QStringLiteral("; "))));
}

// There are three cases: no machine hides the box, another machine loads its text, and the machine
// already loaded gets only fresh tool states, so what the user has typed is not overwritten by a
// repeated call.
void frmTextEditor::RefaceDescription()
{
    if (!DescriptionShown)
        return;
    if (!m_open)
        OpenWindow();
    if (m_nrMach == 0) {
        SetCaption(Text("Description", 129));
        m_box->hide();
        m_loadedMachId = 0;
    } else if (m_nrMach != m_loadedMachId) {
        const DbResult<MachineDescription> read = ReadMachineDescription(TexteditorDb(), m_nrMach);
        if (!read) {
            const QString file = TexteditorDb().FilePath().isEmpty() ? QStringLiteral("the database")
                                                           : QDir::toNativeSeparators(TexteditorDb().FilePath());
            ShowWarning(this, GetMessageText(QStringLiteral("The description of machine %1 cannot be shown (%2): %3"), 14394)
                                  .arg(m_nrMach)
                                  .arg(file, DbErrorText(read.Error())));
            // m_loadedMachId is not changed on this path, so the next call for this machine tries
            // to read it again.
            RefreshEditorState();
            return;
        }
        m_loadedMachId = m_nrMach;
        // A database that takes no writes is shown read-only, and says so.
        SetCaption(Text("Description", 129) + QStringLiteral(" - ") + read->MachineName
                   + (TexteditorDb().IsReadOnly() ? QStringLiteral(" (read-only)") : QString()));
        m_box->hide();
        LoadText(read->Description, QStringLiteral("The description of machine %1").arg(m_nrMach));
        m_box->show();
    }
    RefreshEditorState();
}

void frmTextEditor::RefaceHeader()
{
    if (!m_open)
        OpenWindow();
    // Loading moves the caret, and each move calls RefreshEditorState. While this flag is false,
    // that method stops after setting the read-only state.
    m_contentsReady = false;
    m_box->hide();
    const DbResult<QByteArray> text = ReadReportText(m_nrHeader);
    if (!text)
        ShowWarning(this, DbErrorText(text.Error()));
    LoadText(text.ValueOr(QByteArray()), QStringLiteral("Report text %1").arg(m_nrHeader));
    // Texts 2 and 4 are bodies. The range below also contains 4, but this branch has caught it by
    // then; a number outside 1 to 12 leaves the caption as it was.
    if (m_nrHeader == 2 || m_nrHeader == 4)
        SetCaption(Text("Design body", 267));
    else if (m_nrHeader == 1 || (m_nrHeader >= 3 && m_nrHeader <= 12))
        SetCaption(Text("Header editor", 266));
    // The printer's margins frame the text on screen; they are not written
    // into the text itself.
    m_contentsChanged = true;
    QTextFrame *root = m_box->document()->rootFrame();
    QTextFrameFormat frame = root->frameFormat();
    // The margins are in twips and Qt wants pixels: 1440 twips become 96.
    frame.setLeftMargin(PrinterSettings().LeftMargin / kTexteditorTwips);
    frame.setRightMargin(PrinterSettings().RightMargin / kTexteditorTwips);
    root->setFrameFormat(frame);
    QTextCursor caret(m_box->document());
    // The count includes the closing paragraph mark. An empty document has a count of 1 and gets
    // position 0, while any longer one gets position 1, behind its first character.
    caret.setPosition(std::min(1, m_box->document()->characterCount() - 1));
    m_box->setTextCursor(caret);
    // Changing the frame format counts as a change of the document, so the flag that LoadText had
    // cleared has to be cleared once more.
    m_contentsChanged = false;
    m_contentsReady = true;
    m_box->show();
    RefreshEditorState();
}

// The text is read from the database file named by m_templateDBName, not from the current
// connection. If the machine is not found, the reason is shown and the box keeps its contents and
// caption.
void frmTextEditor::RefaceTemplateDescription()
{
    if (!m_open)
        OpenWindow();
    const TemplateMachineDescription read = ReadTemplateMachineDescription(m_templateDBName, m_nrMach);
    if (read.Found) {
        m_contentsReady = false;
        m_box->hide();
        LoadText(read.Description, QStringLiteral("The description of machine %1 in %2")
                                       .arg(m_nrMach)
                                       .arg(QDir::toNativeSeparators(m_templateDBName)));
        SetCaption(Text("Template description", 158) + QStringLiteral(" -") + read.MachineName);
        m_contentsReady = true;
        m_box->show();
    } else {
        ShowWarning(this, read.Reason);
    }
    RefreshEditorState();
}

// ---------------------------------------------------------------- saving

// False when the writer refused the text, which stays marked as edited.
bool frmTextEditor::SaveEditorContents()
{
    switch (m_typeContents) {
    case 2:
        return SaveContinutDescription();
    case 3:
    case 7:
    case 8:
        return SaveContinutHeader();
    case 4:
        return SaveContinutTemplateDescription();
    default:
        // A type without a writer counts as saved, so closing is not held up.
        return true;
    }
}

// True means that nothing stands in the way of going on, which includes the cases with nothing to
// store. The machine sync uses this method as its save hook, so it repeats the tests that
// closeEvent makes.
bool frmTextEditor::SaveContinutDescription()
{
    if (!m_contentsChanged || GraphViewActive || m_nrMach == 0)
        return true;
    const WriteOutcome saved = SaveMachineDescription(TexteditorDb(), m_nrMach, WriteRtf(*m_box->document()));
    if (!saved.IsWritten()) {
        ShowWarning(this, GetMessageText(QStringLiteral("The description of machine %1 was not stored. %2"), 14395).arg(m_nrMach).arg(saved.Reason));
        return false; // stays marked as edited
    }
    // The flag falls only after the write has succeeded. After a refusal it stays up, and the next
    // close or save tries again.
    m_contentsChanged = false;
    return true;
}

bool frmTextEditor::SaveContinutHeader()
{
    if (!m_contentsChanged || GraphViewActive)
        return true;
    // The report text is chosen by m_nrHeader alone, so that number must still be the one the box
    // was loaded with.
    const WriteOutcome saved = SaveReportText(m_nrHeader, WriteRtf(*m_box->document()));
    if (!saved.IsWritten()) {
        ShowWarning(this, Text("Report text %1 was not stored.", 13700).arg(m_nrHeader) + QLatin1Char(' ') + saved.Reason);
        return false;
    }
    m_contentsChanged = false;
    return true;
}

bool frmTextEditor::SaveContinutTemplateDescription()
{
    if (!m_contentsChanged || GraphViewActive)
        return true;
    const WriteOutcome saved = SaveTemplateMachineDescription(m_templateDBName, m_nrMach, WriteRtf(*m_box->document()));
    if (!saved.IsWritten()) {
        ShowWarning(this, saved.Reason);
        return false;
    }
    m_contentsChanged = false;
    return true;
}

// ---------------------------------------------------------------- tool states

void frmTextEditor::RefreshEditorState()
{
    // This comes before the readiness test, so the lock also applies during a load. The order
    // inside matters too: the database is asked only for a description with a machine, so other
    // kinds of text need no connection here.
    m_box->setReadOnly(GraphViewActive || (m_typeContents == 2 && m_nrMach != 0 && TexteditorDb().IsReadOnly()));
    if (!m_contentsReady)
        return;
    if (m_nrMach != 0) {
        // Paper name and check marks are refreshed only with a machine number set. setChecked
        // emits toggled but not triggered, so these lines do not start ToolClick.
        m_paper->setText(Text("Paper size", 264) + QStringLiteral(" : ") + PrinterSettings().PaperName);
        const SelectionAttributes a = ReadSelectionAttributes(*m_box);
        // Bold, italic and underline are checked when on or mixed.
        m_items.value(QStringLiteral("miFBold"))->setChecked(!a.Bold || *a.Bold);
        m_items.value(QStringLiteral("miFItalic"))->setChecked(!a.Italic || *a.Italic);
        m_items.value(QStringLiteral("miFUnderline"))->setChecked(!a.Underline || *a.Underline);
        // Over paragraphs with different alignments there is no single value, and the three marks
        // stay as they were.
        if (a.Alignment) {
            m_items.value(QStringLiteral("miFLeft"))->setChecked(*a.Alignment == Qt::AlignLeft);
            m_items.value(QStringLiteral("miFCenter"))->setChecked(*a.Alignment == Qt::AlignHCenter);
            m_items.value(QStringLiteral("miFRight"))->setChecked(*a.Alignment == Qt::AlignRight);
        }
        m_items.value(QStringLiteral("miFBullets"))->setChecked(a.Bulleted);
    }
    EnableButtonsActiveBar();
}

void frmTextEditor::EnableButtonsActiveBar()
{
    // The conditions build on each other: m needs a machine number, p also needs that no report
    // text is set, and i allows inserting a date, time or picture. For report text 3 opened with
    // machine number 1, m and i are true and p is false, so printing is greyed while inserting
    // works.
    const bool m = m_nrMach != 0;
    const bool p = m && m_nrHeader == 0;
    const bool i = (m && m_typeContents == 2) || m_nrHeader == 1 || m_nrHeader == 3 || m_nrHeader == 5;
    const bool canUndo = m_box->document()->isUndoAvailable();
    const bool canRedo = m_box->document()->isRedoAvailable();
    const bool canPaste = m_box->canPaste();
    const bool selection = m_box->textCursor().hasSelection();
    const bool overview = GraphViewActive;

    const auto tool = [this](const char *key, bool on) { m_tools.value(QString::fromLatin1(key))->setEnabled(on); };
    const auto item = [this](const char *name, bool on) { m_items.value(QString::fromLatin1(name))->setEnabled(on); };
    const auto both = [&](const char *name, const char *key, bool on) {
        item(name, on);
        tool(key, on);
    };
    // The File menu stays enabled in each state, and "Close and save" is not switched off here, so
    // the window can be left from the menu at any time.
    m_menus.value(QStringLiteral("mnuFile"))->setEnabled(true);
    for (const char *menu : {"mnuEdit", "mnuInsert", "mnuFormat"})
        m_menus.value(QString::fromLatin1(menu))->setEnabled(m && !overview);
    both("miFOpen", "btnOpen", m && !overview);
    both("miFSaveAs", "btnSaveAs", m);
    both("miFPrint", "btnPrint", p);
    both("miFPrintPreview", "btnPrintPreview", p);
    if (!overview) {
        both("miEUndo", "btnUndo", m && canUndo);
        both("miERedo", "btnRedo", m && canRedo);
        both("miECut", "btnCut", m && selection);
        both("miECopy", "btnCopy", m && selection);
        both("miEPaste", "btnPaste", m && canPaste);
        both("milDate", "btnDate", i);
        both("milTime", "btnTime", i);
        both("milPicture", "btnPicture", i);
        for (const char *name : {"miFFont", "miFBold", "miFItalic", "miFUnderline", "miFLeft", "miFCenter", "miFRight",
                                 "miFBullets"})
            item(name, m);
    } else {
        // The menu items keep their state behind their disabled menus.
        for (const char *key : {"btnUndo", "btnRedo", "btnCut", "btnCopy", "btnPaste", "btnDate", "btnTime", "btnPicture"})
            tool(key, false);
    }
    for (const char *key : {"btnSaveContents", "btnBold", "btnItalic", "btnUnderline", "btnColor", "btnLeft", "btnCenter",
                            "btnRight", "btnBullets"})
        tool(key, m && !overview);
}

void frmTextEditor::DisableHeaderPopup()
{
    // m_headerPopup remembers the previous report text. Without this reset, the total tool hidden
    // for text 1 would still be missing when text 2 is edited.
    for (PopupToolState &s : m_headerPopup)
        s.Visible = true;
    const auto set = [this](std::initializer_list<const char *> tools, bool enabled) {
        for (const char *t : tools)
            m_headerPopup[QString::fromLatin1(t)].Enabled = enabled;
    };
    const auto dateTime = {"butHDate", "butHTime"};
    const auto machine = {"butHMNam", "butHMPic", "butHMDes", "butHMPar"};
    const auto note = {"butHNote", "butHNDat"};
    const auto database = {"butHDBas"};
    PopupToolState &total = m_headerPopup[QStringLiteral("butHTotal")];
    // The report text number decides which placeholders are offered. Text 2 gets machine and note
    // tools but no date, and among the numbers 1 to 12 it alone keeps the total tool visible. Text
    // 4 gets the note tools alone. The enabled state of the total tool is not set here.
    switch (m_nrHeader) {
    case 1:
    case 6:
    case 10:
        set(dateTime, true), set(machine, false), set(note, false), set(database, true);
        total.Visible = false;
        break;
    case 2:
        set(dateTime, false), set(machine, true), set(note, true), set(database, false);
        break;
    case 3:
    case 5:
    case 7:
    case 8:
    case 9:
    case 11:
    case 12:
        set(dateTime, true), set(machine, true), set(note, false), set(database, true);
        total.Visible = false;
        break;
    case 4:
        set(dateTime, false), set(machine, false), set(note, true), set(database, false);
        total.Visible = false;
        break;
    default:
        break; // every tool shown, the enabled states as they were
    }
    WindowOpener *opener = TheWindowOpener();
    if (CommandBarControl *bar = opener != nullptr ? opener->CommandTools() : nullptr) {
        const QString band = QStringLiteral("popHeader");
        // The states are kept here and copied to the popup band in one pass. The layout is
        // computed once at the end, after the last tool has changed.
        for (auto it = m_headerPopup.constBegin(); it != m_headerPopup.constEnd(); ++it) {
            bar->SetVisible(band, it.key(), it->Visible);
            bar->SetEnabled(band, it.key(), it->Enabled);
        }
        bar->RecalcLayout();
    }
}

void frmTextEditor::InitiateTranslate()
{
    const auto menu = [this](const char *name, qint32 number, const char *english) {
        m_menus.value(QString::fromLatin1(name))->setTitle(Text(english, number));
    };
    // The dots are added by the code and are not part of the message, so one number serves both
    // forms: message 272 gives "Print..." in the menu and "Print" as the tool tip.
    const auto item = [this](const char *name, qint32 number, const char *english, bool dots = false) {
        m_items.value(QString::fromLatin1(name))->setText(Text(english, number) + (dots ? QStringLiteral("...") : QString()));
    };
    const auto tip = [this](const char *key, qint32 number, const char *english, bool dots = false) {
        m_tools.value(QString::fromLatin1(key))->setToolTip(Text(english, number) + (dots ? QStringLiteral("...") : QString()));
    };
    menu("mnuFile", 268, "File");
    menu("mnuEdit", 36, "Edit");
    menu("mnuInsert", 269, "Insert");
    menu("mnuFormat", 270, "Format");
    item("miFOpen", 271, "Open", true);
    item("miFSaveAs", 261, "Save as", true);
    item("miFPrint", 272, "Print", true);
    item("miFPrintPreview", 273, "Preview");
    item("miFExit", 274, "Close and save");
    item("miEUndo", 275, "Undo");
    item("miERedo", 276, "Redo");
    item("miECut", 277, "Cut");
    item("miECopy", 58, "Copy");
    item("miEPaste", 121, "Paste");
    item("miEClear", 173, "Clear");
    item("milDate", 279, "Date");
    item("milTime", 280, "Time");
    item("milPicture", 126, "Picture");
    item("miFFont", 281, "Font", true);
    item("miFBold", 282, "Bold");
    item("miFItalic", 283, "Italic");
    item("miFUnderline", 284, "Underline");
    item("miFLeft", 285, "Left");
    item("miFCenter", 286, "Center");
    item("miFRight", 287, "Right");
    item("miFBullets", 288, "Bullets");
    tip("btnOpen", 268, "File");
    tip("btnSaveAs", 261, "Save as", true);
    tip("btnPrint", 272, "Print");
    tip("btnPrintPreview", 289, "Print preview");
    tip("btnUndo", 275, "Undo");
    tip("btnRedo", 276, "Redo");
    tip("btnCut", 277, "Cut");
    tip("btnCopy", 58, "Copy");
    tip("btnPaste", 121, "Paste");
    tip("btnDate", 290, "Insert date");
    tip("btnTime", 291, "Insert time");
    tip("btnPicture", 263, "Insert picture");
    tip("btnSaveContents", 0, "Save contents");
    tip("btnBold", 282, "Bold");
    tip("btnItalic", 283, "Italic");
    tip("btnUnderline", 284, "Underline");
    tip("btnColor", 67, "Color");
    tip("btnLeft", 285, "Left");
    tip("btnCenter", 286, "Center");
    tip("btnRight", 287, "Right");
    tip("btnBullets", 288, "Bullets");
}

// ---------------------------------------------------------------- commands

void frmTextEditor::EditUndo()
{
    ::EditUndo(*m_box);
}
// In this and its sister methods the leading colons reach the free function of the same name,
// which the method's own name would otherwise hide.
void frmTextEditor::EditRedo()
{
    ::EditRedo(*m_box);
}
void frmTextEditor::EditCut()
{
    ::EditCut(*m_box);
}
void frmTextEditor::EditCopy()
{
    ::EditCopy(*m_box);
}
void frmTextEditor::EditPaste()
{
    ::EditPaste(*m_box);
}
void frmTextEditor::EditClear()
{
    ::EditClear(*m_box);
}
void frmTextEditor::EditSelectAll()
{
    ::EditSelectAll(*m_box);
}

void frmTextEditor::InsertText(const QString &text)
{
    // Read-only stops the user's typing but not changes made through a QTextCursor, so the test
    // has to be made here.
    if (m_box->isReadOnly())
        return;
    // Inserting through the box's cursor replaces a selection if there is one. Blanks at both ends
    // of the text are removed first.
    m_box->textCursor().insertText(text.trimmed());
}

// Descriptions are printed as they stand. A report text is first filled with values in a document
// of its own, so the box keeps its placeholders and stays unmarked as edited.
void frmTextEditor::FilePrint(bool preview)
{
    QByteArray rtf;
    if (m_typeContents == 2 || m_typeContents == 4) {
        rtf = WriteRtf(*m_box->document());
    } else if (IsReportTextMode(m_typeContents)) {
        m_contentsReady = false;
        QTextDocument filled;
        QTextCursor cursor(&filled);
        double newest = 0; // the note placeholders show the machine's newest note
        const ReportFillOutcome outcome = ReplaceReportFields(TexteditorDb(), WriteRtf(*m_box->document()), cursor, m_nrMach, newest);
        m_contentsReady = true;
        // A failed fill is reported but does not end the job: whatever has reached the separate
        // document is still printed.
        if (!outcome.Ok)
            ShowWarning(this, outcome.Reason);
        rtf = WriteRtf(filled);
    }
    PrintRtf(rtf, preview, this);
}

void frmTextEditor::ToolClick(const QString &key)
{
    const std::optional<EditorCommand> command = FindEditorCommand(TextEditorCommandTable(), key);
    if (!command)
        return;
    // The tool bar is searched first and the menus second. The test also holds for calls made
    // directly with a key, which Qt's own check on disabled actions does not cover.
    QAction *control = m_tools.contains(key) ? m_tools.value(key) : m_items.value(key);
    if (control != nullptr && !control->isEnabled())
        return;
    switch (*command) {
    case EditorCommand::FilePrint:
    case EditorCommand::FilePrintPreview:
        FilePrint(*command == EditorCommand::FilePrintPreview);
        break;
    case EditorCommand::Close:
        // close() goes through closeEvent, which stores the text. If the write is refused, the
        // window stays open and the refresh below applies to it.
        close();
        break;
    case EditorCommand::SaveContents:
        SaveEditorContents();
        break;
    default:
        // The remaining commands act on the text box alone and need nothing else from this window.
        RunBoxCommand(*command, *m_box, this);
        break;
    }
    // A command can change the undo steps, the selection or the format, so the states are set anew
    // after each one.
    RefreshEditorState();
}

void frmTextEditor::BoxRightClick()
{
    const bool header = IsReportTextMode(m_typeContents);
    // The band's tools must have their states before it pops up, so this runs ahead of PopUpBand.
    if (header)
        DisableHeaderPopup();
    WindowOpener *opener = TheWindowOpener();
    if (GraphViewActive || opener == nullptr)
        return;
    if (header)
        opener->PopUpBand(QStringLiteral("popHeader"));
    else if (m_typeContents == 2 || m_typeContents == 4)
        opener->PopUpBand(QStringLiteral("popDescription"));
}

bool frmTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_box->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::RightButton) {
            BoxRightClick();
            // Returning true ends the right press here. The box does not see it, so the click
            // itself does not change the caret or selection that the popup's commands will use.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

namespace {
std::function<void(frmTextEditor &)> &ModalHook()
{
    static std::function<void(frmTextEditor &)> hook;
    return hook;
}
} // namespace

void SetTextEditorModalHook(std::function<void(frmTextEditor &editor)> hook)
{
    ModalHook() = std::move(hook);
}

// A main window has no exec() as a dialog has, so a local event loop blocks the caller until the
// editor is hidden. If a hook is set, it takes the place of the whole showing and waiting.
void ShowTextEditorModal(frmTextEditor &editor)
{
    if (ModalHook()) {
        ModalHook()(editor);
        return;
    }
    // Qt applies a change of modality when a window is shown, so this has to come before show().
    editor.setWindowModality(Qt::ApplicationModal);
    editor.show();
    QEventLoop loop;
    struct HideWatch : QObject
    {
        QEventLoop *loop;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Hide)
                loop->quit();
            // The watcher only looks on; false lets the hide event go on to the window.
            return false;
        }
    } watch;
    watch.loop = &loop;
    editor.installEventFilter(&watch);
    // If the editor is already hidden again at this point, no further hide event would come and
    // the loop would not end.
    if (editor.isVisible())
        loop.exec();
    editor.removeEventFilter(&watch);
    // The same window serves the non-modal description later, so the modality is taken back.
    editor.setWindowModality(Qt::NonModal);
}

frmTextEditor &LoadMachineDescriptionEditor(qint32 machineId)
{
    // The order counts: RefaceDescription returns at once while DescriptionShown is false, it
    // loads the machine set before it, and OpenWindow takes the window place from the type.
    DescriptionShown = true;
    frmTextEditor &editor = frmTextEditor::Instance();
    editor.setTypeContents(2);
    editor.setNrMach(machineId);
    editor.RefaceDescription();
    return editor;
}

namespace {

class TextEditorDescriptions : public DescriptionEditor
{
public:
    void ShowMachineDescription(qint32 machineId) override
    {
        frmTextEditor &editor = LoadMachineDescriptionEditor(machineId);
        editor.setWindowModality(Qt::NonModal);
        editor.show();
        // The editor may already be open behind other windows; raising and activating it brings it
        // forward, where show() alone would change nothing.
        editor.raise();
        editor.activateWindow();
    }
    void ShowTemplateDescription(const QString &templatePath, qint32 machineId) override
    {
        DescriptionShown = true;
        frmTextEditor &editor = frmTextEditor::Instance();
        editor.setTypeContents(4);
        editor.setTemplateDBName(templatePath);
        editor.setNrMach(machineId);
        // Path, machine and type are all set by now; the loader reads its source from these
        // members and takes no arguments.
        editor.RefaceTemplateDescription();
        // This call returns when the editor has been hidden, unlike ShowMachineDescription, which
        // returns at once.
        ShowTextEditorModal(editor);
    }
};

} // namespace

void RegisterTextEditorCommands()
{
    // The service is registered by address, so the object is static and lives until the program
    // ends.
    static TextEditorDescriptions descriptions;
    ProvideService<DescriptionEditor>(&descriptions);
    // The wrapper stores the member pointer and not a window. Instance() is asked at each call, so
    // a command also works after the window was destroyed and built anew.
    const auto on = [](void (frmTextEditor::*member)()) {
        return std::function<void()>([member] { (frmTextEditor::Instance().*member)(); });
    };
    RegisterCommand(QStringLiteral("frmTextEditor.EditUndo"), on(&frmTextEditor::EditUndo));
    RegisterCommand(QStringLiteral("frmTextEditor.EditRedo"), on(&frmTextEditor::EditRedo));
    RegisterCommand(QStringLiteral("frmTextEditor.EditCut"), on(&frmTextEditor::EditCut));
    RegisterCommand(QStringLiteral("frmTextEditor.EditCopy"), on(&frmTextEditor::EditCopy));
    RegisterCommand(QStringLiteral("frmTextEditor.EditPaste"), on(&frmTextEditor::EditPaste));
    RegisterCommand(QStringLiteral("frmTextEditor.EditClear"), on(&frmTextEditor::EditClear));
    RegisterCommand(QStringLiteral("frmTextEditor.EditSelectAll"), on(&frmTextEditor::EditSelectAll));
    // This command carries a text argument, which the wrapper above cannot pass on, so it has its
    // own function.
    RegisterCommand(QStringLiteral("frmTextEditor.InsertText"),
                    [](const CommandArgument &argument) { frmTextEditor::Instance().InsertText(argument.text); });
}
