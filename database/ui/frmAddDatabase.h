#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class DbConnection;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// The add-database window: the server kind, server or data source, database
// name or file and display name of one registration. It writes nothing; its
// opener (frmRegister) reads the results after it has closed. Test tries the
// connection the way the open makes it (TestDatabaseConnection,
// database/registrations.h) and shows the outcome in a pane below the
// buttons; a test that connects to a valid database enables Activate, whose
// question sets `Activate`. OK and Test are enabled exactly while both the
// server text and the database text are non-blank. Fixed size, no close box:
// it closes through OK or Cancel (Esc).
class frmAddDatabase : public QDialog
{
    Q_OBJECT
public:
    // `settings`: the connection registry; null: CurrentDatabase's.
    explicit frmAddDatabase(QWidget *parent = nullptr, DbConnection *settings = nullptr);

    // Results, read after the window has closed.
    QString MName() const { return m_name; }          // database, Oracle user or file (trimmed); "CaNcEl" after Cancel
    QString MService() const { return m_service; }    // server, data source, "(Local)" or "MS Access" (trimmed)
    qint32 MServerID() const { return m_serverId; }   // the ServerKind chosen
    QString MOrvantaName() const { return m_orvantaName; } // the display name
    bool Activate() const { return m_activate; }      // Yes to the activation question

    // The kind of the selected Combo1 entry (0 none).
    qint32 SelectedKind() const;
    // The display name: Text3 trimmed, else Text2 trimmed; for kind 4 the
    // file's name without folder and from its first "." on.
    QString DisplayName() const;
    // True while the window shows the result pane.
    bool IsEnlarged() const;

    void Combo1_Click();
    void FillCombo2LocalDatabase();
    void cmdBrowse_Click();
    void TT_Click();
    void cmdActivate_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    // Replaceable (tests): the open-file dialog (the chosen file; empty:
    // cancelled), the activation question (true: Yes), the local server's
    // databases.
    std::function<QString()> ChooseFile;
    std::function<bool(const QString &question)> AskYesNo;
    std::function<QStringList()> ListLocalDatabases;

    QLabel *imgSrv1;
    QGroupBox *Frame1;
    QLabel *SerTip;
    QComboBox *Combo1;
    QLabel *Label1;
    QLineEdit *Text1;
    QLabel *Label4;
    QPushButton *cmdBrowse;
    QLabel *Label2;
    QLineEdit *Text2;
    QComboBox *Combo2;
    QLabel *Label3;
    QLineEdit *Text3;
    QPushButton *TT;
    QPushButton *cmdActivate;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;
    QGroupBox *Frame2;
    QPlainTextEdit *Text6;

    // The window's heights: normal, and while the result pane is shown (pixels).
    static constexpr int kNormalHeight = 241;
    static constexpr int kEnlargedHeight = 351;

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DbConnection &Settings() const;
    void collapse();
    void setHeight(int height);
    void updateButtons();

    DbConnection *m_settings = nullptr;
    QString m_name, m_service, m_orvantaName;
    qint32 m_serverId = 0;
    bool m_activate = false;
    bool m_filling = false;
};
