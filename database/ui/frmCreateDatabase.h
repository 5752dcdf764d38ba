#pragma once

#include <QDialog>
#include <QString>

#include <functional>

struct CreateDatabaseFields;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QWidget;

// The creation wizard: four pages (welcome, server connection, new database,
// results) through which a new, empty measurement database of one of the four
// server kinds is created and registered. Next checks each page (a blank
// required field gets five selected blanks and the focus; a display name
// already registered, compared trimmed and without regard to case, is
// refused with a warning), shows the summary on the last page and, pressed
// there, runs the creator of the kind (database/servercreation.h), which
// writes its progress into txtLog. While a creator runs every button is
// disabled and the window cannot close. The welcome page is shown unless the
// setting "Settings"/"Inreg" is 2 ("Don't show me next time" writes it).
class frmCreateDatabase : public QDialog
{
    Q_OBJECT
public:
    explicit frmCreateDatabase(QWidget *parent = nullptr);

    qint16 CurrentPage = 1;  // 1 to 4
    qint16 WelcomeMode = 1;  // 1 the welcome page belongs to the wizard; 2 it is skipped
    // The tag of cmdNext: "OK" from the summary until Back.
    QString NextTag() const { return m_nextTag; }
    // The kind of the selected Combo1 entry (0 none).
    qint32 SelectedKind() const;
    // The fields as the creators read them.
    CreateDatabaseFields Fields() const;
    bool IsCreating() const { return m_creating; }

    void Combo1_Click();
    void cmdNext_Click();
    void cmdBack_Click();
    void Check1_Click();
    void cmdBrowse_Click();
    void cmdHelp_Click();
    void cmdClose_Click();

    // Replaceable (tests): the save-file dialog given the offered name (the
    // chosen file; empty: cancelled), a warning box and the help page.
    std::function<QString(const QString &offeredName)> ChooseSaveFile;
    std::function<void(const QString &text)> ShowWarning;
    std::function<void()> OpenHelp;

    QStackedWidget *Pages;
    QWidget *fpage1[4];
    QPushButton *cmdBack;
    QPushButton *cmdNext;
    QPushButton *cmdClose;
    QPushButton *cmdHelp;
    // Page 1.
    QPlainTextEdit *TextComment01;
    QCheckBox *Check1;
    // Page 2.
    QLabel *Label7;
    QComboBox *Combo1;
    QLabel *lblSrvName;
    QLineEdit *txtServer;
    QLabel *LabelUser;
    QLineEdit *TextUser;
    QLabel *LabelPass;
    QLineEdit *TextPass;
    QLabel *imgSvr1;
    // Page 3.
    QLabel *lblDBName;
    QLineEdit *txtDBName;
    QLabel *Alias;
    QLineEdit *txtAlias;
    QLabel *lblPath;
    QLineEdit *txtPath;
    QPushButton *cmdBrowse;
    QLabel *imgSvr2;
    // Page 4.
    QPlainTextEdit *txtLog;

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPage(int page);
    bool requireField(QLineEdit *field);
    void createDatabase();

    QString m_nextTag;
    bool m_creating = false;
};

// The opener of "butDCreate": the wizard modally over the main window.
void ShowCreateDatabase();
