#pragma once

#include "common/capabilities.h"

#include <QHash>
#include <QMainWindow>
#include <QString>

#include <functional>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QToolBar;

// The shown and enabled state of one tool of a pop-up band of the main
// window's command bar.
struct PopupToolState
{
    bool Visible = true;
    bool Enabled = true;
};

// The text editor: the one window in which the long rich texts that are not
// day notes are written, one at a time, by content mode TypeContents:
//   2  the description of machine NrMach in the measurement database
//   3  report text NrHeader, opened from a report window
//   4  the description of machine NrMach in the template file TemplateDBName
//   7  report texts 1 to 5 and 8 report texts 6 to 12, from the options dialog
// An opener sets DescriptionShown, TypeContents and the inputs of the mode,
// calls the mode's loader (which opens the window, hidden, when it is not
// open) and shows the window. The text is stored on "btnSaveContents", when
// another machine is selected (descriptions, through SyncMachineWindows) and
// when the window closes, only when it was edited and never while the
// graphic overview is shown (GraphViewActive: the window is a viewer then).
// A text that could not be stored stays marked as edited and the message
// names where it was to go.
//
// One window for the whole run (Instance()); closing hides it and keeps its
// properties. It joins the machine-window synchronisation as the description.
class frmTextEditor : public QMainWindow, public ServingWindow
{
    Q_OBJECT

public:
    explicit frmTextEditor(QWidget *owner = nullptr);
    ~frmTextEditor() override;
    ServingWindowKind ServedAs() const override { return ServingWindowKind::TextEditor; }

    static frmTextEditor &Instance();
    static bool Exists();

    // ---- public properties (setting stores the value only)
    qint32 TypeContents() const { return m_typeContents; }
    void setTypeContents(qint32 value) { m_typeContents = value; }
    qint32 NrMach() const { return m_nrMach; }
    void setNrMach(qint32 machineId) { m_nrMach = machineId; }
    quint8 NrHeader() const { return m_nrHeader; }
    void setNrHeader(quint8 number) { m_nrHeader = number; }
    QString TemplateDBName() const { return m_templateDBName; }
    void setTemplateDBName(const QString &path) { m_templateDBName = path; }

    // ---- loaders and saves
    void RefaceDescription();
    void RefaceHeader();
    void RefaceTemplateDescription();
    // Each save gives false when the text was not stored.
    bool SaveEditorContents();
    bool SaveContinutDescription();
    bool SaveContinutTemplateDescription();

    // ---- tool states and texts
    void EnableButtonsActiveBar();
    void DisableHeaderPopup();
    void InitiateTranslate();
    void ShowFormObjects();

    // ---- commands of the main window's pop-up menus
    void EditUndo();
    void EditRedo();
    void EditCut();
    void EditCopy();
    void EditPaste();
    void EditClear();
    void EditSelectAll();
    // Replaces the selection with `text` (the placeholder tools).
    void InsertText(const QString &text);
    // Runs the command of a tool key ("btnBold") or menu item ("miFBold"),
    // compared exactly; a disabled control or an unknown key does nothing.
    void ToolClick(const QString &key);
    // Prints the text (report texts with their placeholders filled for
    // NrMach), or shows it in the print preview.
    void FilePrint(bool preview);

    // ---- what tests and the main window read
    bool IsOpen() const { return m_open; }
    bool ContentsChanged() const { return m_contentsChanged; }
    bool ContentsReady() const { return m_contentsReady; }
    qint32 LoadedMachID() const { return m_loadedMachId; }
    QString PositionKey() const { return m_positionKey; }
    QString CaptionTag() const { return m_captionTag; }
    QTextEdit *rtfBoxNotes() const { return m_box; }
    QAction *Tool(const QString &key) const { return m_tools.value(key); }
    QMenu *Menu(const QString &name) const { return m_menus.value(name); }
    QAction *MenuItem(const QString &name) const { return m_items.value(name); }
    QLabel *StatusPanel() const { return m_paper; }
    // The states DisableHeaderPopup gave the tools of "popHeader".
    QHash<QString, PopupToolState> HeaderPopupStates() const { return m_headerPopup; }
    // The right-click in the text box: the context menu of the mode, a band
    // of the main window's command bar (none while the graphic overview is shown).
    void BoxRightClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void OpenWindow();
    void RefreshEditorState();
    bool SaveContinutHeader();
    // Puts `rtf` into the box without counting it as an edit; a text that
    // cannot be read whole is shown as far as it can be and `what` (the
    // stored text it is) is named in a warning.
    void LoadText(const QByteArray &rtf, const QString &what);
    void SetCaption(const QString &caption);

    qint32 m_typeContents = 2;
    qint32 m_nrMach = 0;
    quint8 m_nrHeader = 0;
    QString m_templateDBName;

    bool m_open = false;
    bool m_contentsChanged = false;
    bool m_contentsReady = true;
    bool m_isLoading = false;
    qint32 m_loadedMachId = 0;
    QString m_positionKey;
    QString m_captionTag;
    QHash<QString, PopupToolState> m_headerPopup;

    QToolBar *m_toolbar = nullptr;
    QTextEdit *m_box = nullptr;
    QLabel *m_paper = nullptr;
    QHash<QString, QAction *> m_tools;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_items;
};

// The one editor loaded with the description of machine `machineId`
// (content mode 2, DescriptionShown set), not yet shown.
frmTextEditor &LoadMachineDescriptionEditor(qint32 machineId);

// Shows the editor modally and returns when it hides (the report windows'
// and the options dialog's Header and Body buttons). Tests replace the wait
// with a hook that gets the shown editor.
void ShowTextEditorModal(frmTextEditor &editor);
void SetTextEditorModalHook(std::function<void(frmTextEditor &editor)> hook);

// Registers the text editor's routines of the main window's pop-up menus
// ("frmTextEditor.EditUndo" ... "frmTextEditor.EditSelectAll",
// "frmTextEditor.InsertText"; the window is created when it does not exist).
void RegisterTextEditorCommands();
