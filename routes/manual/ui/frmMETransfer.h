#pragma once

#include "alarms/closingprotocol.h"
#include "routes/manual/manualkeypad.h"

#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QTime>
#include <QWidget>

#include <array>
#include <functional>

class DbConnection;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTreeWidget;
class QTreeWidgetItem;

// The manual entry window: values of process points typed on a keypad and
// stored at once at the measurement date and time of the window's fields.
// Temperature, speed and vibration points are shown but take no value here.
// A fixed frame of one size without minimise and maximise buttons, also as a
// sub-window of the main window.
class frmMETransfer : public QWidget
{
    Q_OBJECT

public:
    // Works on `db`, the current database when null.
    explicit frmMETransfer(QWidget *parent = nullptr, DbConnection *db = nullptr);
    ~frmMETransfer() override;

    QTreeWidget *tvTreeView = nullptr;
    QLineEdit *txtDate = nullptr;
    QLineEdit *txtOra = nullptr;
    QPushButton *cmdCalendar1 = nullptr;
    QLabel *lblStart = nullptr;
    QLineEdit *Readout = nullptr;
    std::array<QPushButton *, 10> Number{};
    QPushButton *Decimal = nullptr;
    QPushButton *CancelEntry = nullptr;
    QPushButton *Cancel = nullptr;
    QPushButton *cmdEnter = nullptr;
    QLabel *lblUnit = nullptr;
    QPushButton *cmdShowTrend = nullptr;
    QPushButton *cmdTerminare = nullptr;
    QCheckBox *Check1 = nullptr;
    QStatusBar *StatusBar1 = nullptr;

    // Switches the keypad, the read-out and the unit on or off (off empties them).
    void ActivateCalc(bool enable);
    // Shows the unit of the selected process point (and its values in the
    // window's trend when that is shown).
    void UpdateMEControls();
    // What selecting, collapsing or expanding a node does, for the current node.
    void NodeSelected();
    // One key of the keypad.
    void PressKey(KeypadKey key);
    // Stores the read-out for the selected process point; false when nothing was stored.
    bool SaveEntry();

    qint32 SavedCount() const { return m_saved; }
    QDateTime MeasurementDate() const { return QDateTime(m_date, m_time); }
    qint32 SelectedPointID() const;
    // The tree's second column: a process point's newest value with its unit
    // and date, or empty while it has none.
    static constexpr int NewestValueColumn = 1;
    void ShowNewestValue(QTreeWidgetItem *node);

    // The alarm protocol on closing after a save (replaceable in tests).
    AlarmClosingProtocol Closing;
    std::function<void(const QString &text)> ShowMessage;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void dateChanged();
    void timeChanged();
    void showStart(const QString &date, const QString &time);
    void pickDate();
    void showTrend();
    void exitWindow();

    DbConnection &Db() const { return *m_db; }

    DbConnection *m_db = nullptr;
    qint32 m_saved = 0;
    QDateTime m_transfer;
    bool m_filling = false; // the tree is being filled at the opening
    QDate m_date;
    QTime m_time;
    QPointer<QObject> m_trend;
};

// Opens the one manual entry window as a child window of the main window.
void ShowManualEntryTransfer();
