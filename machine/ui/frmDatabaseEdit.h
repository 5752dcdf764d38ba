#pragma once

#include "common/capabilities.h"
#include "database/hierarchyrecords.h"
#include "database/machinecopy.h"

#include <QHash>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class DbConnection;
struct DbError;
struct MeasurementList;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The hierarchy editor: the tree of plants, machines, points and directions of
// the current database, read level by level as nodes are selected, with the
// panel of the selected level beside it (settings buttons, machine note and
// picture or the point's bearings, the list of a direction's measurements or a
// point's manual values) and the commands that add, rename, delete and reorder
// items.
//
// There is at most one editor (DatabaseEditWindow()). Its opener is the command
// "ShowDatabaseEdit" and its pop-up tools run "frmDatabaseEdit.mnuAdd" and the
// other names RegisterDatabaseEditCommands() registers.
//
// The settings buttons open the kinematics dialogs of this folder
// (ShowKinematicsDialog, kinematicscommands.h) with the selected item's key;
// the windows of other subsystems (band name, alarm, manual-entry and
// collection settings) are reached through the services of
// common/capabilities.h (BandNameDialog, SettingsPanels), so that the editor
// needs none of their folders.
// A button whose window nobody provides stays disabled.
class frmDatabaseEdit : public QWidget, public SettingsPanelHost, public TemplatePasteView
{
    Q_OBJECT
public:
    // `connection` null: the current database's connection.
    explicit frmDatabaseEdit(DbConnection *connection = nullptr, QWidget *parent = nullptr);
    ~frmDatabaseEdit() override;

    // ---- window state
    qint32 CurMachID = 0;
    bool FormLoading = false;
    qint32 CopiedMachID = 0;
    QString CopiedMachName;
    QString NoteBeforeEdit;
    bool MoveMode = false;
    ::PointBearings PointBearings{};

    // ---- public operations (the pop-up tools run these)
    void mnuAdd_Click();
    void mnuDelete_Click();
    void mnuRename_Click();
    void MnuShow_Click();
    bool MsgHaveCildren();
    void Refresh_DESEN_Rulment();

    // ---- command handlers
    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdRename_Click();
    void cmdMoveUP_Click();
    void cmdMoveDOWN_Click();
    void cmdShow_Click();
    void cmdExit_Click();
    void cmdName_Click();
    void cmdSpeedAlarm_Click();
    void cmdMotorBearing_Click();
    void cmdBeltGear_Click();
    void cmdMultiply_Click();

    // The panel for the tree's selected node (whatever node an event names).
    void tvTreeView_NodeClick();
    // Ctrl (Qt::Key_Control) down and up, as the window sees keys before its
    // controls; other keys are ignored.
    void Form_KeyDown(int key);
    void Form_KeyUp(int key);
    // Ctrl pressed or released in the window or in one of its controls: move
    // mode on or off (Form_KeyDown / Form_KeyUp). True for the Ctrl key.
    bool MoveModeKey(const QKeyEvent *key);
    // Key pressed in the tree: Ctrl+Up and Ctrl+Down move the selected item.
    // True when the key was taken.
    bool tvTreeView_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    // A key released in the item list: Delete deletes, any other key sets
    // the buttons for the current row as a click does.
    void lvListView_KeyUp(int key);
    // A click in the item list: the Show and Delete commands then act on the list.
    void lvListView_Click();
    // A double click in the item list: the baseline mark of the current row
    // ("SP" spectrum with its time signal, "EN" envelope, "HP" manual value)
    // is switched and the list read again.
    void lvListView_DblClick();
    // A column header clicked (0 the first): the list sorts by that column's
    // text, the direction flipping at every header click.
    void lvListView_ColumnClick(int column);
    // A mouse button pressed in the list: the Show target becomes the list;
    // the right button shows the pop-up "popTreeView" with ListPopupToolStates.
    void lvListView_MouseDown(Qt::MouseButton button, const QPoint &globalPosition);
    QHash<QString, bool> ListPopupToolStates() const;
    // The start of a drag out of the list: true, with DragSourceKey set to the
    // selected direction, when the current row is a measurement.
    bool BeginMeasurementDrag();
    // A measurement dropped on tree node `target`: on a direction the user is
    // asked, and on Yes the measurement moves there (MoveMeasurement).
    void tvTreeView_DragDrop(QTreeWidgetItem *target);
    // Moves measurement `measurementKey` ("SP", "SV", "RP", "TS", "EN" and its
    // DataID) to direction node `destinationKey`, with its companion row, and
    // shows the list of the selected direction again.
    void MoveMeasurement(const QString &measurementKey, const QString &destinationKey);
    QString DragSourceKey;
    QString DropTargetKey;
    // The machine note box losing the focus: a changed note is stored.
    void Text1_GotFocus();
    void Text1_LostFocus();

    // ---- copying machines and templates
    // Copy: remembers the selected machine (CopiedMachID, CopiedMachName).
    void mnuCopy_Click();
    // Paste: the remembered machine's contents replace the selected machine's,
    // through the template library, after the questions.
    void MnuPaste_Click();
    // Copy as template: the selected machine into the template library, then
    // the dialog that names it.
    void mnuCopyToTemplate_Click();
    void cmdCopyToTempl_Click();
    // Copy from template: the template window as a picker.
    void mnuCopyFromTemplate_Click();
    void cmdCopyFromTempl_Click();
    // The picker's Copy: template `templateKey` replaces the selected
    // machine's contents after the questions (nothing for key 0).
    void Win7CopyFromTemplate(qint32 templateKey, const QString &templateName);
    // The template library file that Copy as template, Copy from template and
    // Paste work through: the program folder's "Template.tp8" from the moment
    // the editor is made.
    QString TemplateFile = TemplateLibraryPath();

    // ---- TemplatePasteView: the status label, progress bar and tree of a paste
    void ShowCopyStatus(const QString &text) override;
    void SetCopyProgress(int percent) override;
    void RemoveChildNodes(const QString &machineNodeKey) override;
    void AddCopiedNode(const QString &parentKey, const QString &key, const QString &text, int picture) override;
    void HideCopyStatus() override;

    // ---- machine picture and description
    // Fits the picture into its frame (the frame's shorter side, centred).
    void RePaint_Image1();
    // The picture window for the selected machine.
    void cmdZoom_Click();
    // A picture file chosen and stored as the selected machine's picture. A
    // file that is no readable picture is refused with a message naming it;
    // the stored picture stays.
    void cmdBrowse_Click();
    // The selected machine's stored picture deleted, after a question.
    void cmdDeletePicture_Click();
    // The description editor for the machine of the selected node.
    void cmdDescription_Click();
    // A mouse button pressed on the picture or its buttons: the state of the
    // Delete tool, and for the right button the pop-up "popMachPicture".
    void ShowPictureMenu(Qt::MouseButton button, const QPoint &globalPosition);
    QHash<QString, bool> PicturePopupToolStates() const;
    // The stored picture's size in bytes (0: none).
    qint32 PictureSize() const { return m_pictureSize; }
    QImage ShownPicture() const { return m_picture; }

    // Enabled states of the tools of the pop-up band "popTreeView" for the
    // selected node, by tool name.
    QHash<QString, bool> TreePopupToolStates() const;
    // Right button in the tree: panel refresh, tool states, then the band shown.
    void tvTreeView_RightClick(const QPoint &globalPosition);

    // Selects the node of `nodeKey` (its parent levels must be loaded) and runs
    // the panel, as a click would. False when the tree has no such node.
    bool SelectNode(const QString &nodeKey);
    // The list shown for the selected direction or point is read again (the
    // settings windows call it after saving).
    void RefreshItemList() override;
    // Reads the tree again from the database and selects the deepest node of
    // the previous selection's path that still exists.
    void RefreshTree();

    // ---- what the editor asks and shows; tests replace them
    enum class QuestionIcon { Warning, Error, Question };
    std::function<bool(const QString &text, const QString &title, QuestionIcon icon, bool yesIsDefault)> AskYesNo;
    std::function<void(const QString &text, const QString &title)> ShowMessage;
    // The same with the critical icon, for the refusals the user cannot mend.
    std::function<void(const QString &text, const QString &title)> ShowError;
    std::function<void()> Beep;
    std::function<void(float seconds)> Pause;
    // Name dialogs (frmEditItem, frmEditItemPoint, frmEditItemDirection).
    std::function<QString(const QString &editString)> AskName;
    struct PointAnswer
    {
        QString Name;
        quint8 Kind = 0;
    };
    std::function<PointAnswer(const QString &editString)> AskPoint;
    struct DirectionAnswer
    {
        QString X, Y, Z;
        quint8 Transducer = 0;
    };
    std::function<DirectionAnswer(const QString &editString)> AskDirection;
    // The open-file dialog of the picture command: the chosen path, empty when
    // cancelled.
    std::function<QString(const QString &title, const QString &filter)> AskPictureFile;
    // An information box.
    std::function<void(const QString &text, const QString &title)> ShowInformation;
    // The template window as a picker (its Copy runs Win7CopyFromTemplate) and
    // the dialog that names a new template.
    std::function<void()> ShowTemplatePicker;
    std::function<void(qint32 templateKey)> ShowCreateTemplate;
    // Shows a band of the main window's command bar as a pop-up menu with the
    // given enabled states. Without one the editor shows a menu of its own.
    std::function<void(const QString &band, const QHash<QString, bool> &enabled, const QPoint &at)> ShowPopupBand;
    // Opens the plot window of one item key (a direction or value point of the
    // tree, a measurement of the list); the Show command calls it for the
    // selected node or for each selected measurement row. While unset the
    // Show button stays disabled.
    std::function<bool(const QString &itemKey)> ShowHandler;

    // ---- controls
    QTreeWidget *tvTreeView;
    QGroupBox *Frame1;
    QTreeWidget *lvListView;
    QGroupBox *Frame2;
    QPushButton *cmdName, *cmdSpeedAlarm, *cmdMotorBearing, *cmdBeltGear, *cmdMultiply, *cmdCopyFromTempl,
        *cmdCopyToTempl;
    QGroupBox *Frame3;
    QLabel *lblMachineName, *Label1;
    QPushButton *cmdDescription;
    QLineEdit *Text1;
    QLabel *picBear, *Image1, *Label4;
    QLineEdit *Text3;
    QPushButton *cmdZoom, *cmdBrowse;
    QLabel *Label2;
    QPushButton *cmdAdd, *cmdDelete, *cmdRename, *cmdMoveUP, *cmdMoveDOWN, *cmdShow, *cmdExit;
    QLabel *lblCopy;
    QProgressBar *ProgressBar1;
    QStatusBar *StatusBar1;
    // The Show target: "Tree" or "List".
    QString cmdShowTag() const { return m_showTag; }

    DbConnection &Connection() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void Form_Load();
    void Form_Layout();
    void Form_Unload();
    void restorePlace();
    void savePlace();
    QWidget *frameWindow() const;
    void setButtonPicture(QPushButton *button, int picture);
    void fillList(const MeasurementList &list);
    void moveNode(bool up);
    void deleteInTree();
    void deleteInList();
    bool askDeleteQuestion(const QString &text);
    void rowVanished();
    void reportRefusal(const DbError &error);
    void reportReadFailure(const DbError &error);
    void showMachineNote(qint32 machineId);
    bool readManualValues(qint32 pointId, MeasurementList &list);
    bool rowMissing(QChar letter, qint32 key);
    void closeWindowsOfDeletedRows();
    void updateSettingsButtons();
    // Shows the settings window of SettingsPanelKind `panelKind` for `key` beside
    // the editor, placed as SettingsWindowKind `kind`.
    void showEmbedded(int panelKind, qint32 key, int kind);
    void followSelection(QChar letter, qint32 key);
    bool askReplaceContents(QTreeWidgetItem *node, qint32 machineId);
    // The selected node when it is a machine's, with its key; null otherwise.
    QTreeWidgetItem *selectedMachineNode(qint32 &machineId) const;
    void afterPaste(bool pasted, const QString &reason, const QString &done);
    void showTreePopup(const QHash<QString, bool> &states, const QPoint &globalPosition);
    void startMeasurementDrag();

    DbConnection *m_connection = nullptr;
    QString m_showTag = QStringLiteral("Tree");
    bool m_placed = false;
    bool m_unloaded = false;
    qint32 m_pictureMachine = -1;
    qint32 m_pictureSize = 0;
    QImage m_picture;
    bool m_sortAscending = false;
};

// The one editor: created, loaded and not shown when `create` is true and none
// exists; null otherwise.
frmDatabaseEdit *DatabaseEditWindow(bool create = true);

// Shows the editor (loading it first when it does not exist) as a child window
// of the main window and brings it to the front.
void ShowDatabaseEdit();

// The presenter of command-bar bands as pop-up menus that every editor created
// afterwards takes as its ShowPopupBand (the main window installs it).
void SetDatabaseEditPopupBandPresenter(
    std::function<void(const QString &band, const QHash<QString, bool> &enabled, const QPoint &at)> presenter);

// The opener of plot windows by item key that every editor created afterwards
// takes as its ShowHandler (the main program installs it).
void SetDatabaseEditShowOpener(std::function<bool(const QString &itemKey)> opener);

// Registers "ShowDatabaseEdit" and the editor's pop-up commands
// ("frmDatabaseEdit.mnuAdd", ".mnuDelete", ".mnuRename", ".cmdShow", the
// picture commands ".cmdZoom", ".cmdBrowse", ".cmdDeletePicture", the copy
// commands ".mnuCopy", ".MnuPaste", ".mnuCopyToTemplate",
// ".mnuCopyFromTemplate") and the template library "ShowTemplateLibrary"
// with the command registry (common/windowopener.h).
void RegisterDatabaseEditCommands();
