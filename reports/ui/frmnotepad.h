#pragma once

#include "common/capabilities.h"
#include "database/readsnapshot.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <QMainWindow>
#include <QVector>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTextEdit;
class QToolBar;
class QToolButton;

// The notes window: the dated notes of one machine, NrMach, in the day view
// (the note of NoteDate, editable) or the all-notes view (every note under a
// bold date line, for reading). The status bar steps through the note days
// and switches the view. A changed day note is stored under its machine and
// day before the window moves to another day or machine, switches to the
// all-notes view, on "tlbSaveContents" and when it closes; a note that could
// not be stored stays marked as changed and the message names machine and day.
//
// One window at a time (Instance()); closing hides it and keeps its
// properties. It is in the list of open windows and serves the plot windows
// (ServingWindow): the last of them unloads it, and the next use makes a new
// one. It joins the machine-window synchronisation as the notepad.
class frmNotePad : public QMainWindow, public ServingWindow
{
    Q_OBJECT

public:
    explicit frmNotePad(QWidget *owner = nullptr);
    ~frmNotePad() override;
    ServingWindowKind ServedAs() const override { return ServingWindowKind::Notepad; }

    // The program's one notes window, created on first use and again after
    // it was unloaded.
    static frmNotePad &Instance();
    // A notes window is there and not unloaded.
    static bool Exists();

    // ---- public properties (setting stores the value only)
    qint32 NrMach() const { return m_nrMach; }
    void setNrMach(qint32 machineId) { m_nrMach = machineId; }
    double NoteDate() const { return m_noteDate; }
    void setNoteDate(double date); // the time of day is dropped
    bool IsBalancing() const { return m_isBalancing; }
    qint32 TypeContents() const { return m_typeContents; }
    void setTypeContents(qint32 value) { m_typeContents = value; }

    // ---- operations
    // Loads the window (INI view, texts, position) and shows it modeless.
    void Load();
    void RefaceNotepad();
    void SaveContinutNotepad();
    void GotoBOF();
    void GotoPrev();
    void GotoNext();
    void GotoEOF();
    void RefaceAllNotes(qint32 machineId);
    void UpdateCaption(const QString &plantName, const QString &machineName);
    void EnableButtonsActiveBar();
    void InitiateTranslate();
    void RefreshNotepadState();
    // A click on status panel `index` (1..12).
    void PanelClick(int index);
    // Runs the tool of `key`: "tlbSaveContents", or an installed editor
    // command (SetNoteEditorCommands); other keys do nothing.
    void ToolClick(const QString &key);

    // ---- what tests and the command bar read
    bool AllNotesView() const { return m_allNotesView; }
    bool ContentsChanged() const { return m_contentsChanged; }
    QVector<double> NoteDateList() const { return m_noteDateList; }
    int NoteDateIndex() const { return m_noteDateIndex; }
    QString PositionKey() const { return m_positionKey; }
    QTextEdit *rtfBoxNotes() const { return m_notes; }
    QTextEdit *rtfBoxAll() const { return m_all; }
    QLabel *txtWait() const { return m_wait; }
    QAction *Tool(const QString &key) const { return m_tools.value(key); }
    QMenu *Menu(const QString &name) const { return m_menus.value(name); }
    QToolButton *PanelButton(int index) const { return m_panelButtons.value(index); }
    QLabel *Panel(int index) const { return m_panels.value(index); }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildControls();
    void SettleControlRules();
    void LoadNoteOfDay();
    void BlankAllNotes();
    void GotoNoteInAllNotes();
    void SwitchView();
    void Goto(int target);
    void UpdateKeyPanels();
    void ShowSaveNotice();
    // Gives back the lock of a reload's reads, then shows `text`.
    void NotepadReadWarning(const QString &text);

    qint32 m_nrMach = 0;
    double m_noteDate = 0;
    bool m_isBalancing = false;
    qint32 m_typeContents = 0;

    bool m_allNotesView = false;
    bool m_contentsChanged = false;
    bool m_contentsReady = true;
    qint32 m_loadedMachId = 0;
    double m_loadedNoteDate = 0;
    // The stored note the box shows as it was read; none once the box changed.
    std::optional<QByteArray> m_shownNote;
    // A reload's reads of another machine under one lock of the file (none
    // outside such a reload).
    std::optional<ReadSnapshot> m_reads;
    QVector<double> m_noteDateList;
    int m_noteDateIndex = 0;
    QString m_positionKey = QStringLiteral("NotePad");
    QString m_captionTag;

    QToolBar *m_toolbar = nullptr;
    QTextEdit *m_notes = nullptr;
    QTextEdit *m_all = nullptr;
    QLabel *m_wait = nullptr;
    QHash<QString, QAction *> m_tools;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, QAction *> m_menuItems;
    QHash<int, QToolButton *> m_panelButtons;
    QHash<int, QLabel *> m_panels;

    // The enabling table of EnableButtonsActiveBar: each tool and File menu
    // item with the state it needs, and the items of the Edit, Insert and
    // Format menus; whether each has its command installed is settled again
    // when the installed commands (or a menu's items) change.
    enum class ControlNeed : quint8 { Editing, Machine, Balancing };
    struct ControlRule
    {
        QAction *Action;
        ControlNeed Need;
        bool Available;
    };
    struct MenuRule
    {
        QMenu *Menu;
        QList<QAction *> Items;
        QVector<bool> Available;
    };
    QVector<ControlRule> m_controlRules;
    QVector<MenuRule> m_menuRules;
    quint64 m_rulesGeneration = ~quint64(0);
    QVector<QToolButton *> m_stepButtons; // the status bar's step and view buttons
    // The balancing mark of the day whose note the running reload read.
    struct DayBalancing
    {
        qint32 MachineID;
        double Day;
        bool IsBalancing;
    };
    std::optional<DayBalancing> m_readBalancing;
};

// The rich-text editing, file, print and balancing-report commands of the
// window's tool bar and menus belong to the text editor and the balancing
// report, which install them here: `keys` are the tool keys ("tlbBold" ...)
// and menu item names ("mnuBold" ...) that `run` carries out. Until a key is
// installed its control stays disabled; "tlbSaveContents" is the window's own.
using NoteEditorCommand = std::function<void(frmNotePad &window, const QString &key)>;
void SetNoteEditorCommands(const QStringList &keys, NoteEditorCommand run);

// Registers the notes commands ("ToggleNotepad") and the print preview and
// printer commands ("ShowPrinterSetup") with the command registry, installs
// the system's printer information, reads the printer settings and provides
// the ReportPrinting service. Called once at start-up.
void RegisterReportCommands();
