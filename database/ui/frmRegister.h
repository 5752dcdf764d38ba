#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class DbConnection;
class QPushButton;
class QTreeWidget;
class frmAddDatabase;

// The registration window: the registered databases, with Add (through
// frmAddDatabase; a registration of the same name, in any letter case, is
// rewritten in place), Rename (frmEditItem; a taken name gets "(Orv)"
// appended until it is free) and Remove. Closing re-opens the current
// database when this opening renamed it or rewrote it while its row was
// selected, however the window is closed; Close (Esc) then also switches to
// the registration written last when the add window's Activate was answered
// Yes (ChangeDatabase). A missing "Orvanta.dat" is reported and the window
// does not open.
class frmRegister : public QDialog
{
    Q_OBJECT
public:
    // `settings`: the connection registry; null: CurrentDatabase's.
    explicit frmRegister(QWidget *parent = nullptr, DbConnection *settings = nullptr);

    // Fills the list; false, after the message, when the registry file is
    // missing (exec() then does not open the window).
    bool Form_Load();
    bool IsLoaded() const { return m_loaded; }
    int exec() override;

    // Switches to the registration the latest Add wrote (nothing without one).
    void ChangeDatabase();
    // Deletes the registration `inRegisterID`; true when a row was deleted.
    bool DeleteRegisterDatabase(qint32 inRegisterID);

    void cmdAdd_Click();
    void cmdRename_Click();
    void cmdRemove_Click();
    void cmdFinish_Click();
    void lvListView_ColumnClick(int column);

    // The state of this opening.
    bool ReopenRequested() const { return m_reopen; }
    qint32 LastWrittenKey() const { return m_lastKey; }
    bool ActivationRequested() const { return m_activate; }

    // Replaceable (tests): the add window shown modally; the name dialog (the
    // answer, or "CaNcEl"); the Yes/No question (true: Yes); a message.
    std::function<void(frmAddDatabase &window)> RunAddDatabase;
    std::function<QString(const QString &offered)> AskName;
    std::function<bool(const QString &question)> AskYesNo;
    std::function<void(const QString &text)> ShowMessage;

    QTreeWidget *lvListView;
    QPushButton *cmdAdd;
    QPushButton *cmdRename;
    QPushButton *cmdRemove;
    QPushButton *cmdFinish;

public slots:
    void done(int result) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Esc is the Cancel button: it closes and switches as cmdFinish does.
    void keyPressEvent(QKeyEvent *event) override;

private:
    DbConnection &Settings() const;
    void fill();
    bool selectedIsCurrent() const;

    DbConnection *m_settings = nullptr;
    bool m_loaded = false;
    bool m_reopen = false;
    bool m_activate = false;
    bool m_unloaded = false;
    qint32 m_lastKey = 0;
    bool m_sortDescending = false;
};

// The openers: "butDRegistration" shows the window modally over the main
// window; a click on the status band's server panel does the same and then
// brings the command bar's states up to date.
void ShowRegistration();
void ShowRegistrationFromStatusBar();
