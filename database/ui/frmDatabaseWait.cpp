/*
 * Shows a modal notice while a database statement waits for a locked file, and lets the user give
 * the wait up. Install makes the single notice the lock waiter of DbConnection; a wait then runs
 * from LockWaitBegins through repeated KeepWaiting calls to LockWaitEnds. m_depth counts nested
 * waits, so begin and end calls must pair up, and m_stopRequested carries the user's Stop to the
 * next KeepWaiting answer.
 */
#include "database/ui/frmDatabaseWait.h"

#include "common/messages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPointer<frmDatabaseWait> &DatabaseWaitInstance()
{
    // The QPointer turns null when the dialog is destroyed by other means, such as its parent, so
    // Install then builds a new one.
    static QPointer<frmDatabaseWait> notice;
    return notice;
}

} // namespace

frmDatabaseWait::frmDatabaseWait(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmDatabaseWait"));
    setWindowTitle(GetMessageText(QStringLiteral("Database in use"), 14092));
    setWindowModality(Qt::ApplicationModal);
    lblWait = new QLabel(this);
    lblWait->setObjectName(QStringLiteral("lblWait"));
    lblWait->setWordWrap(true);
    lblWait->setMinimumWidth(320);
    cmdStop = new QPushButton(GetMessageText(QStringLiteral("Stop"), 436), this);
    cmdStop->setObjectName(QStringLiteral("cmdStop"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblWait);
    layout->addLayout(buttons);
    connect(cmdStop, &QPushButton::clicked, this, [this] { cmdStop_Click(); });
}

frmDatabaseWait::~frmDatabaseWait()
{
    // Another waiter may be registered by now; that one must stay.
    if (DbConnection::LockWaiter() == this)
        DbConnection::SetLockWaiter(nullptr);
}

frmDatabaseWait *frmDatabaseWait::Install(QWidget *parent)
{
    if (!DatabaseWaitInstance())
        DatabaseWaitInstance() = new frmDatabaseWait(parent);
    // Set on each call, so a second Install reuses the notice and ignores the new parent.
    DbConnection::SetLockWaiter(DatabaseWaitInstance().data());
    return DatabaseWaitInstance().data();
}

void frmDatabaseWait::Uninstall()
{
    if (frmDatabaseWait *notice = DatabaseWaitInstance().data()) {
        DbConnection::SetLockWaiter(nullptr);
        // A wait under way still holds it: it goes once the event loop is back.
        if (notice->m_depth > 0)
            notice->deleteLater();
        else
            delete notice;
    }
}

void frmDatabaseWait::LockWaitBegins(const QString &filePath)
{
    // From 0 to 1 the notice opens; from 1 to 2 the outer wait's text and Stop state stay as they
    // are.
    if (m_depth++ > 0)
        return;
    m_stopRequested = false;
    lblWait->setText(GetMessageText(QStringLiteral("The database %1 is in use by another program. Waiting for it to "
                                                   "become free..."),
                                    14093)
                         .arg(QDir::toNativeSeparators(filePath)));
    cmdStop->setEnabled(true);
    show();
}

bool frmDatabaseWait::KeepWaiting()
{
    // Only the outermost wait handles events. A statement that an event runs
    // meanwhile and that finds the file locked too gives up at once: waiting
    // there would hold the notice still, Stop included.
    if (m_depth > 1)
        return false;
    // Handling events can run cmdStop_Click, so the flag is read again afterwards.
    if (!m_stopRequested)
        QCoreApplication::processEvents(QEventLoop::AllEvents, DbConnection::LockTryMilliseconds / 2);
    return !m_stopRequested;
}

void frmDatabaseWait::LockWaitEnds()
{
    // An end without a begin stops at the first test, so the depth never falls below 0.
    if (m_depth == 0 || --m_depth > 0)
        return;
    m_stopRequested = false;
    hide();
}

void frmDatabaseWait::cmdStop_Click()
{
    m_stopRequested = true;
    cmdStop->setEnabled(false);
}

void frmDatabaseWait::closeEvent(QCloseEvent *event)
{
    // Closing the notice stops the wait, as Stop does; the notice goes when the wait ends.
    if (m_depth == 0) {
        QDialog::closeEvent(event);
        return;
    }
    cmdStop_Click();
    event->ignore();
}

void frmDatabaseWait::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(), hiding the notice while the wait goes on.
    if (event->key() == Qt::Key_Escape) {
        if (m_depth > 0)
            cmdStop_Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
