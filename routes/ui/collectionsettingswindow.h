#pragma once

#include "common/capabilities.h"
#include "database/hierarchyrecords.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class DbConnection;
class QFrame;
class QComboBox;
class QLabel;
class QRadioButton;
class QPushButton;
class QStatusBar;

// What the collection settings windows of the route instruments share: the
// direction they show (DirectionID), its settings record, the changed flag
// behind the Save button, Save / Exit / Copy / Paste / Apply, the path in
// the status bar, and what follows every store.
//
// Pending edits go to the direction they were made for: before another
// direction is taken, on Save, and when the window closes. A click on the
// direction already shown stores them too before the stored settings are
// shown again. The changed flag is cleared only once the edits are stored;
// a failed store names the direction and the reason and keeps them pending.
// Only a store that wrote marks the stored alarm states stale, refreshes the
// alarm band and has the hierarchy editor read its list again.
//
// Apply writes the edited direction's whole collection part to every
// direction of the machine, the fields of the other instruments that the
// window does not show included (CopyCollectionPart); the alarm part of each
// direction stays its own (SaveMachineCollectionSettings).
class CollectionSettingsWindow : public QWidget, public HierarchySettingsPanel
{
    Q_OBJECT
public:
    ~CollectionSettingsWindow() override;

    qint32 DirectionID() const { return m_directionId; }
    // Another key first stores the pending edits of the direction held so
    // far (for it alone); the same key changes nothing. Does not reload.
    void setDirectionID(qint32 directionId);
    // Loads the held direction: path, settings, controls; clears the changed flag.
    virtual void UpdateControls();
    // Stores pending edits for the direction, or with `applyToMachine` for
    // every direction of its machine. True when nothing was pending or all
    // was stored.
    bool SaveControls(bool applyToMachine);
    bool SettingsChanged() const { return m_changed; }
    void RefreshSaveButton();
    const DirectionSettingsRecord &Settings() const { return m_settings; }

    // HierarchySettingsPanel
    qint32 ShownKey() const override { return m_directionId; }
    void ShowSettingsOf(qint32 key) override;
    void SetPathText(const QString &path) override;

    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void Command3_Click();

    // The question of Apply (true: Yes) and the closing with edits that could
    // not be stored; tests replace it.
    std::function<bool(const QString &text)> AskYesNo;

    QPushButton *cmdCopy, *cmdPaste, *Command3, *cmdOK, *cmdCancel;
    QStatusBar *StatusBar1;
    QLabel *lblPath;

protected:
    CollectionSettingsWindow(DbConnection *connection, QWidget *parent);
    // Builds the button row and status bar under `content` (call once, at the end of construction).
    void FinishLayout(QWidget *content);
    DbConnection &Connection() const;
    void MarkChanged();

    // Shows a record in the controls; may adjust the record it is given.
    virtual void ShowDirectionSettings(DirectionSettingsRecord &record) = 0;
    // The controls into `record` (the fields the window edits).
    virtual void TakeControls(DirectionSettingsRecord &record) = 0;
    // The fields Copy writes into CopiedDirectionSettings.
    virtual void CopyControls(DirectionSettingsRecord &copy) = 0;
    // Writes of the window's own beside the direction's row (a triaxial
    // group), inside the store's transaction; false when one failed.
    virtual bool StoreExtra(const DirectionSettingsRecord &record) { Q_UNUSED(record); return true; }
    // The caption of the window (for messages).
    QString directionText() const;
    // A notice over every control, shown while the direction is triaxial
    // ("Triaxial directions cannot be edited for <instrument> Instrument.
    // ..."); its text label in `text`. For windows that cannot edit a
    // triaxial direction; call once, after FinishLayout.
    QFrame *MakeTriaxialNotice(const QString &instrument, QLabel *&text);
    // A combo box of the window named `name` holding `entries`, none chosen.
    QComboBox *NamedCombo(const char *name, const QStringList &entries);
    // The three maximum-frequency buttons "optFMax", each with its "index".
    void MakeFMaxButtons(std::array<QRadioButton *, 3> &buttons, const std::array<const char *, 3> &labels);

    // True when `event`, seen by an event filter on `watched`, is a move of
    // the pointer over `area`'s own background, not over one of its
    // children. The area needs mouse tracking for moves without a button.
    static bool MovesOverBackground(QObject *watched, QEvent *event, const QWidget *area);

    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    DirectionSettingsRecord m_settings;
    bool m_showing = false; // controls are being filled: their handlers change nothing

private:
    void PlaceTriaxialNotice();
    DbConnection *m_connection = nullptr;
    QFrame *m_triaxialNotice = nullptr;
    qint32 m_directionId = 0;
    bool m_changed = false;
};
