#pragma once

#include "spectrum/bandgrid.h"
#include "spectrum/bandreference.h"

#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class QLabel;
class QPushButton;
class QTableWidget;
class BandCellDelegate;

// The band definition editor of one direction: its 32 band slots in the grid
// `fg2` (slot r in table row r − 1, grid column c in table column c; column 0
// and the code columns 11 and 12 hidden, the headers as the header row), edited
// cell by cell through the delegates, and the commands below the grid. Every
// command that stores writes the whole grid in one transaction: nothing is
// stored when the database refuses a row. Closing by any way asks to save
// while Save is enabled.
class frmBandName : public QDialog
{
    Q_OBJECT
public:
    explicit frmBandName(QWidget *parent = nullptr);
    ~frmBandName() override;

    // The direction to edit; set before Load().
    void setDirectionID(qint32 id) { m_directionId = id; }
    qint32 DirectionID() const { return m_directionId; }
    // Resolves the direction's path and sets the caption and the alarm-unit label.
    void UpdateControls();
    // Reads the reference table and the direction's slots into the grid.
    void Load();

    // Cell `index` (13 r + c) of the grid, and writing it.
    QString CellText(int index) const;
    void SetCellText(int index, const QString &text);
    QString CellText(int row, int column) const { return CellText(BandGridCellIndex(row, column)); }
    static int Fgi(int row, int column) { return BandGridCellIndex(row, column); }

    const BandReferenceTable &ReferenceTable() const { return m_table; }
    // The reference name of row `number`; empty outside 1..32.
    QString getDefectName(int number) const { return m_table.Row(number).Label; }
    // -1 for an empty name, the first row of that name, else 0.
    int getDefectListIndex(const QString &name) const { return m_table.FindLabel(name); }
    static bool ClipStatus() { return BandCopyBufferHasText(); }

    // The commands (their buttons call them).
    void cmdSave_Click();
    void cmdCancel_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void cmdDelete_Click();
    void cmdCopyToAll_Click();
    void cmdAlarm_Click();
    // Commits the open cell editor into the grid.
    void Fg2_GotFocus();

    bool IsModified() const;
    QTableWidget *Grid() const { return fg2; }
    QPushButton *SaveButton() const { return cmdSave; }
    QPushButton *PasteButton() const { return cmdPaste; }
    QPushButton *AlarmButton() const { return cmdAlarm; }
    QLabel *AlarmUnitLabel() const { return lblAlarmUnit; }

    // Dialog hooks (tests answer them): a yes/no question (true: yes) and a
    // message, each with its icon.
    std::function<bool(const QString &text, const QString &title, QMessageBox::Icon icon)> AskYesNo;
    std::function<void(const QString &text, const QString &title, QMessageBox::Icon icon)> ShowMessage;

    // Called by the delegate when an edit changed a cell.
    void MarkModified();

    // Opens the editor of the grid's current cell with its text (Enter, Ctrl+Enter
    // and a click); columns without an editor open nothing.
    void OpenCellEditor();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    BandGridTexts GridTexts() const;
    void SetGridTexts(const BandGridTexts &texts);
    // Stores the grid; false (with the database's reason shown) when nothing was stored.
    bool Save2Database();
    // True when the window may close (nothing to save, or the question answered).
    bool ConfirmClose();

    qint32 m_directionId = 0;
    qint32 m_plantId = 0, m_machineId = 0, m_pointId = 0;
    BandReferenceTable m_table;
    AlarmLevelUnits m_levelUnits; // the form the grid shows the levels in (UpdateControls)
    NarrowBandSlots m_loadedSlots{}; // the slots as last read or saved
    bool m_closing = false;

    QTableWidget *fg2 = nullptr;
    BandCellDelegate *m_delegate = nullptr;
    QLabel *lblAlarmUnit = nullptr;
    QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr;
    QPushButton *cmdDelete = nullptr, *cmdCopy = nullptr, *cmdPaste = nullptr, *cmdCopyToAll = nullptr,
                *cmdAlarm = nullptr, *cmdSave = nullptr, *cmdCancel = nullptr;
};

// The in-cell editors of the band grid: lists for the type (2), reference (4),
// gap (7) and "Active" (10) columns, text boxes for the name (3) and the
// numbers (6, 8, 9; only digits, ".", "," and backspace can be typed). A
// commit of the type writes its code into column 11; of a reference its row
// number into column 12 and its frequency into column 5. A gap that is not
// among the list's items is offered as an item of its own, so opening and
// committing keeps it.
// Save is enabled by the editors' focus: an editor that loses the focus with a
// text other than the one it had when it got the focus (a list's chosen item, a
// box's text; exact comparison) enables it, whether the edit was committed or
// cancelled. The text an editor opens with counts as its text at focus.
class BandCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit BandCellDelegate(frmBandName *window);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;
    // Commits and closes the open editor, when there is one.
    void CommitOpenEditor();
    QWidget *OpenEditor() const { return m_open.data(); }

protected:
    // Up and Down in a text box, Left and Right in a list: the edit is
    // committed and the current cell moves one row (between the first and the
    // last slot) or one shown column (right up to the Danger column); at the
    // end of its range it stays.
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The text the modified rule compares: a list's chosen item, a box's text.
    static QString EditorText(const QWidget *editor);
    // `editor` loses the focus: Save is enabled when its text changed since it got it.
    void EditorLostFocus(QWidget *editor) const;

    frmBandName *m_window;
    mutable QPointer<QWidget> m_open;
    mutable QPointer<QWidget> m_filled;  // the editor whose text was set when it opened
    mutable QPointer<QWidget> m_focused; // the editor that holds the text at focus
    mutable QString m_textAtFocus;
};

// Opens the band definition editor for the hierarchy editor's direction node
// (the BandNameDialog service); ProvideBandNameDialog registers it.
void ProvideBandNameDialog();
