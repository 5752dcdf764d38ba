#pragma once

#include "database/connection.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The notice shown while a statement waits for a database file that another
// program has locked: it appears with the first failed try (the engine gives
// up after DbConnection::LockTryMilliseconds), names the file, and offers
// "Stop". Between two tries KeepWaiting handles events, so the notice paints
// and its button works; it is application-modal, so no other window takes
// input meanwhile. A statement run by a timer during the wait that finds the
// file locked too gives up at once (no wait inside a wait). Stop ends the
// wait: the statement fails with FileInUse and writes nothing.
class frmDatabaseWait : public QDialog, public DbLockWaiter
{
    Q_OBJECT
public:
    explicit frmDatabaseWait(QWidget *parent = nullptr);
    ~frmDatabaseWait() override;

    QLabel *lblWait = nullptr;
    QPushButton *cmdStop = nullptr;

    // The program's notice, made the connections' lock waiter (the main
    // window installs it at start; nullptr parent: a window of its own).
    static frmDatabaseWait *Install(QWidget *parent = nullptr);
    // Stops being the lock waiter and deletes the notice.
    static void Uninstall();

    void LockWaitBegins(const QString &filePath) override;
    bool KeepWaiting() override;
    void LockWaitEnds() override;

    // True from Stop until the last wait under way has ended.
    bool StopRequested() const { return m_stopRequested; }
    int WaitDepth() const { return m_depth; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdStop_Click();

    int m_depth = 0;
    bool m_stopRequested = false;
};
