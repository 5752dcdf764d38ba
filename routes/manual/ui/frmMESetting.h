#pragma once

#include "common/capabilities.h"
#include "database/manualvalues.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class DbConnection;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSpacerItem;
class QStatusBar;

// The settings of one manual-entry point (kind "1" process, "2" temperature,
// "3" speed): four alarm limits, the display range, the unit and the setting
// of the kind (process flag, emissivity, speed sensor), all kept in the
// point's own Point row.
//
// A modeless companion of the hierarchy editor and of the route editor: a host
// sets PointID, may put the point's path in the status bar and calls
// UpdateControls (HierarchySettingsPanel::ShowSettingsOf does both steps).
// Edits stay in the controls until Save, or until a host switches the dialog
// to another point, which stores them without asking; showing the point
// already shown reloads it and drops the edits. Every save marks the stored
// alarm states stale, refreshes the alarm band (AlarmStatusService) and asks
// the hierarchy editor (SettingsPanelHost) to read its value list again.
//
// Numbers are stored in °C (temperature), Hz (speed) or the process point's
// own unit and shown with two decimals in the unit chosen: °F as s × 1.8 + 32,
// RPM as s × 60 (routes/manual/manualsettings.h). A box whose text is still
// the one it was filled with writes back the stored number it came from, so
// a number never drifts through the rounding of its shown form. An empty box
// stores 0 (a limit not set). A temperature or speed point whose unit is not
// one of its list's two shows its numbers in the storage unit and keeps its
// unit text when saved. A sensor byte outside 0..4 selects no sensor and is
// kept; a process flag other than 0 ticks the box and is kept until the box
// is changed.
class frmMESetting : public QWidget, public HierarchySettingsPanel
{
    Q_OBJECT
public:
    // `connection` null: the current database's connection.
    explicit frmMESetting(DbConnection *connection = nullptr, QWidget *parent = nullptr);
    ~frmMESetting() override;

    // The point shown; 0 before the first. Setting another value first stores
    // the edits of the point shown (when that store fails the point stays);
    // it does not reload the controls.
    qint32 PointID() const { return m_pointId; }
    void setPointID(qint32 pointId);
    // Panel 1 of the status bar.
    void UpDateStatusBar(const QString &text);
    // Reloads the whole dialog for PointID and clears the dirty flag.
    void UpdateControls();
    // Shows the settings read by the kind of the point; other kinds change nothing.
    void FillControls();
    // Writes the edits into the point's row; nothing when the dialog is clean.
    // False when they could not be written (the user was told why; they stay).
    bool SaveControls();
    // The controls hold edits not yet written (cmdOK is enabled exactly then).
    bool Dirty() const { return m_dirty; }

    // HierarchySettingsPanel. A host that shows another point without giving
    // its path first (the route editor) leaves the status bar empty.
    qint32 ShownKey() const override { return m_pointId; }
    void ShowSettingsOf(qint32 key) override;
    void SetPathText(const QString &path) override;

    // ---- reactions
    void cmdOK_Click();
    void cmdCancel_Click();
    void cmdCopy_Click();
    void cmdPaste_Click();
    void Combo1_GotFocus();
    // A blank process unit becomes two spaces with a beep, the list keeping the focus.
    void Combo1_LostFocus();

    // The beep of a refused entry (tests replace it).
    std::function<void()> Beep;

    // ---- controls
    QGroupBox *Frame1, *Frame4, *Frame2;
    QLabel *lblAHiD, *lblAHiW, *lblALoW, *lblALoD, *lblRangeHI, *lblRangeLO, *Label11;
    std::array<QLabel *, 4> Label10{}; // the markers of the four limit rows
    QLineEdit *txtAHiD, *txtAHiW, *txtALoW, *txtALoD, *txtRangeHI, *txtRangeLO;
    std::array<QLabel *, 6> lblUnit{}; // beside the six boxes, in box order
    QComboBox *Combo1, *Combo2, *Combo3, *Combo4;
    QLabel *Label1, *lbl_Emys_Info, *Image1, *lblAutomaticallyColect;
    QLineEdit *Text1;
    QScrollBar *UpDown1; // positions 80..100: emissivity × 100
    QCheckBox *Check1;
    QPushButton *cmdCopy, *cmdPaste, *cmdOK, *cmdCancel;
    QStatusBar *StatusBar1;
    QLabel *lblStatus;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection &Connection() const;
    // The six boxes in the order AHiD, AHiW, ALoW, ALoD, RangeHI, RangeLO.
    std::array<QLineEdit *, 6> boxes() const;
    std::array<float, 6> storedNumbers() const;
    void setDirty(bool dirty);
    // The kind whose unit list is shown ("1", "2", "3").
    QString shownKind() const;
    // The unit position the boxes show (-1 none: storage unit).
    int shownPosition() const;
    void setUnitLabels(const QString &unit);
    void showKindSection(const QString &kind);
    void showNumbers(const std::array<float, 6> &stored, int position);
    void unitChosen(QComboBox *list);
    void showEmissivity(float emissivity, bool moveUpDown);

    DbConnection *m_connection = nullptr;
    // Room for the whole window title in the fixed width.
    QSpacerItem *m_titleRoom = nullptr;
    qint32 m_pointId = 0;
    bool m_dirty = false;
    ManualPointSettings m_settings;
    quint8 m_processFlag = 0;
    quint8 m_sensor = 0;
    // What the boxes and the emissivity box were filled with from the store:
    // a box still showing it writes back the stored number.
    std::array<std::optional<QString>, 6> m_shownText;
    std::optional<QString> m_shownEmissivity;
    QString m_shownPath;
    bool m_pathGiven = false; // SetPathText came before the next ShowSettingsOf
};
