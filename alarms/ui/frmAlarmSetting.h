#pragma once

#include "common/capabilities.h"
#include "database/hierarchyrecords.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class DbConnection;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The alarm settings of one measuring direction: the overall warning and
// danger levels in the direction's alarm unit and detection, the
// bearing-condition pair in g and the envelope pair in gE.
//
// A modeless companion of the hierarchy editor: the editor hands it every
// direction node the user clicks (HierarchySettingsPanel), and pending entries
// of the direction shown are stored before another direction is loaded, on OK
// and when the window closes. Every store marks the stored alarm states stale
// and refreshes the alarm band (AlarmStatusService), then asks the editor
// (SettingsPanelHost) to read its measurement list again.
//
// Levels are stored in metric form. Under imperial units the overall pair of
// a velocity or displacement unit is shown divided by 25.4 (inch/s, mils) and
// stored multiplied back; g, the bearing-condition and envelope pairs never
// convert; 0 and 9999 stay "not set" (common/alarmlevels.h). A box whose text
// is the one loaded is not written back, so a level never drifts through the
// rounding of its shown form.
//
// The unit list (Combo1): item 0 displacement (AlarmUnit 2), 1 velocity (1,
// stored 0 or 1), 2 acceleration (3). The detection list (Combo2): 0 RMS (50,
// stored 0 or 50), 1 Peak (51), 2 P-P (52). A stored value outside these
// selects no item and is kept on saving.
class frmAlarmSetting : public QWidget, public HierarchySettingsPanel
{
    Q_OBJECT
public:
    // `connection` null: the current database's connection.
    explicit frmAlarmSetting(DbConnection *connection = nullptr, QWidget *parent = nullptr);
    ~frmAlarmSetting() override;

    // The direction shown; 0 none. Setting another value first stores the
    // pending entries of the direction held so far; it does not reload.
    qint32 DirectionID() const { return m_directionId; }
    void setDirectionID(qint32 directionId);

    // Loads the held direction into the controls and clears the changed flag.
    void UpdateControls();
    // Stores the pending entries for the direction alone or for every
    // direction of its machine; nothing when nothing changed. True when
    // nothing was pending or everything was stored; false keeps the entries
    // pending (the user was told which direction was not stored).
    bool SaveControls(bool wholeMachine);
    // cmdOK is enabled exactly while entries are pending.
    void UpdateOkButton();
    bool Changed() const { return m_changed; }
    // The point speed of the shown direction (Hz), handed to the gauge.
    float PointSpeed() const { return m_pointSpeed; }

    // HierarchySettingsPanel: the editor's node clicks. The pending entries
    // are stored first, also when the direction is the one shown.
    qint32 ShownKey() const override { return m_directionId; }
    void ShowSettingsOf(qint32 key) override;
    void SetPathText(const QString &path) override;

    // ---- command handlers
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void Command3_Click(); // apply to the whole machine
    void Command1_Click(); // ISO 10816 chart
    void Command2_Click(); // bearing-condition gauge (modal)

    // The question of Apply to whole machine and of closing with entries that
    // could not be stored (true: Yes). Tests replace it.
    std::function<bool(const QString &text, bool yesIsDefault)> AskYesNo;

    // ---- controls
    QGroupBox *fraOverall, *fraBearing, *fraEnvelope, *fraUnit;
    QLineEdit *txtWarning, *txtDanger, *txtWarningG, *txtDangerG, *txtW_EN, *txtD_EN;
    QComboBox *Combo1, *Combo2;
    std::array<QLabel *, 6> Label3{};
    QLabel *Label1, *Label2, *Label7, *Label6, *Label4, *Label5, *Label11, *Label8;
    QPushButton *cmdOK, *cmdCancel, *cmdCopy, *cmdPaste, *Command1, *Command2, *Command3;
    QStatusBar *StatusBar1;
    QLabel *lblPath;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    DbConnection &Connection() const;
    void setChanged();
    void comboClick();
    // The six boxes in the order of AlarmLevels (warning, danger per pair).
    std::array<QLineEdit *, 6> boxes() const;
    // Fills the boxes from stored levels of `unit` and remembers both.
    void showLevels(const AlarmLevels &levels, quint8 unit);
    // The stored form of the boxes: a box still showing the text it was filled
    // with gives the level it was filled from, a typed number its stored form
    // under `unit`; a box without a number keeps the level of `levels`.
    AlarmLevels levelsFromBoxes(AlarmLevels levels, quint8 unit) const;
    void selectUnitAndDetection(quint8 unit, quint8 detection);
    // The unit of the list, or `fallback` when no item is selected.
    quint8 selectedUnit(quint8 fallback) const;
    quint8 selectedDetection(quint8 fallback) const;
    QString directionText() const;

    DbConnection *m_connection = nullptr;
    qint32 m_directionId = 0;
    DirectionSettingsRecord m_settings;
    float m_pointSpeed = 0;
    bool m_changed = false;
    bool m_imperial = false;
    std::array<QString, 6> m_shownText; // what showLevels wrote into each box
    AlarmLevels m_shownLevels;           // and the levels it wrote them from
};

// Provides the window as the alarm settings panel of the hierarchy editor
// (SettingsPanels, SettingsPanelKind::Alarm): one window, created on first use.
void ProvideAlarmSettingPanel();
// The open window; null when there is none.
frmAlarmSetting *AlarmSettingWindow();
