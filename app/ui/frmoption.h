#pragma once

#include "common/ui/sizeddialog.h"

#include <QAbstractSpinBox>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QToolButton;

// A text box with up-down arrows: it shows and keeps any text (as read or
// typed); the arrows step the number it holds by 1 within their range (a
// text outside the range, or no number, steps from the nearer end).
class TextUpDown : public QAbstractSpinBox
{
    Q_OBJECT

public:
    TextUpDown(QWidget *parent, int minimum, int maximum);
    QString text() const;
    void setText(const QString &text);
    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

protected:
    StepEnabled stepEnabled() const override;

private:
    int m_minimum;
    int m_maximum;
};

// The options dialog: five pages (general, transfer, trend, spectrum,
// report) of program-wide settings, shown from the INI file, the per-user
// store and ProgramSettings when it opens. OK stores them and closes every
// window; the update-check switch, the alarm status switch, the refresh
// interval and the envelope dB box act at once; Cancel drops the rest.
//
// Differences from a plain copy of the stores: the frequency unit defaults
// to Hz (as everywhere else), OK stores a typed number of spectra in trends
// within the arrows' 10 to 128 (another text as typed), and OK without a
// chosen serial rate keeps the stored one.
class frmOption : public SizedDialog
{
    Q_OBJECT

public:
    explicit frmOption(QWidget *owner = nullptr);
    ~frmOption() override;

    // The page shown, 1 to 5.
    int CurrentPage() const { return m_page; }
    // Shows the general page with the update server's host box focused.
    void ShowUpdateServer();
    bool MetricChoice() const { return m_metric; }
    int FrequencyChoice() const { return m_frequency; }

    // Events.
    void TabStrip1_Click(int index);
    void Command3_Click(); // OK
    void Command4_Click(); // Cancel
    void chkOptUpdate_Click();
    void ckAlarmStatus_Click();
    void txtAlarmInterval_Change();
    void chkDecibel_Click();
    void List1_Click();
    void cmdHeader_Click();
    void cmdBody_Click();
    void CmdNames_Click();

    QTabBar *TabStrip1 = nullptr;
    QFrame *Frame[6] = {}; // pages 1 to 5
    // Page 1.
    QRadioButton *Option1[2] = {};
    QRadioButton *Option2 = nullptr;
    QRadioButton *Option3 = nullptr;
    QComboBox *Combo2 = nullptr;
    QCheckBox *ckAlarmStatus = nullptr;
    QLineEdit *txtAlarmInterval = nullptr;
    QToolButton *UpDown7[2] = {}; // up, down
    QLabel *lblRefreshInterval = nullptr;
    QLabel *lblMinute = nullptr;
    QCheckBox *ChkNotePad = nullptr;
    QCheckBox *chkOptUpdate = nullptr;
    QPushButton *CmdNames = nullptr;
    // The update server: host, optional port (empty: 21), login, password
    // (never shown: an empty box keeps the stored one), encryption required.
    QLineEdit *txtUpdateHost = nullptr;
    QLineEdit *txtUpdatePort = nullptr;
    QLineEdit *txtUpdateUser = nullptr;
    QLineEdit *txtUpdatePassword = nullptr;
    QCheckBox *chkUpdateTls = nullptr;
    // Page 2.
    QCheckBox *CheckQuickMode = nullptr;
    QComboBox *Combo1 = nullptr;
    // Page 3.
    QCheckBox *chkDecibel = nullptr;
    QCheckBox *chkAlarmChange = nullptr;
    QRadioButton *optTrendShow[5] = {};
    QSpinBox *UpDown4 = nullptr; // overall line width (Text6)
    QSpinBox *UpDown5 = nullptr; // bearing-condition line width (Text7)
    TextUpDown *Text3 = nullptr; // spectra in trends, with its arrows UpDown2
    // Page 4.
    QCheckBox *ChkUnitOnRight = nullptr;
    QCheckBox *ChkSmallFont = nullptr;
    QSpinBox *UpDown3 = nullptr; // spectrum line width (Text5)
    QRadioButton *Option4[3] = {};
    QSpinBox *UpDown6 = nullptr; // main cursor width (Text8)
    QSpinBox *UpDown1[12] = {};  // counts; element 1 does not exist
    // Page 5.
    QListWidget *List1 = nullptr;
    QPushButton *cmdHeader = nullptr;
    QPushButton *cmdBody = nullptr;
    // Buttons.
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;

protected:
    void done(int result) override;

private:
    void BuildPages();
    void LoadSettings();
    void StepInterval(int step);
    void LoadUpdateServer();
    void StoreUpdateServer();
    void OpenReportText(bool body);

    int m_page = 1;
    bool m_metric = true;
    int m_frequency = 0;
    bool m_loading = false;
};
