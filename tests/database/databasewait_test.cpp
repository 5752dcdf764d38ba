#include "database/readsnapshot.h"
#include "database/sqlitestatements.h"
#include "database/ui/frmDatabaseWait.h"
#include "measurement_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace {

// While the notice is up, `act` runs once from a timer: that it runs at all
// shows that events are handled between the tries of a waiting statement.
class DatabaseWaitAction
{
public:
    DatabaseWaitAction(frmDatabaseWait *notice, std::function<void()> act) : m_notice(notice), m_act(std::move(act))
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (!m_notice->isVisible() || m_done)
                return;
            m_done = true;
            m_text = m_notice->lblWait->text();
            m_act();
        });
        m_timer.start();
    }
    bool Done() const { return m_done; }
    QString NoticeText() const { return m_text; }

private:
    frmDatabaseWait *m_notice;
    std::function<void()> m_act;
    QTimer m_timer;
    bool m_done = false;
    QString m_text;
};

} // namespace

// A connection whose statements wait far longer than any test, with the
// notice as the program's lock waiter, and a second connection on the file.
class DatabaseWaitTest : public MeasurementDb
{
protected:
    void SetUp() override
    {
        MeasurementDb::SetUp();
        db.SetBusyTimeout(60000);
        ASSERT_TRUE(db.OpenSqlite(path));
        notice = frmDatabaseWait::Install();
        ASSERT_TRUE(holder.OpenSqlite(path));
    }
    void TearDown() override
    {
        frmDatabaseWait::Uninstall();
        MeasurementDb::TearDown();
    }
    // The holder takes the write lock: another program in the middle of a write.
    void HoldWriteLock()
    {
        ASSERT_TRUE(holder.Execute(QStringLiteral("BEGIN IMMEDIATE")));
        ASSERT_TRUE(holder.Execute(insert, {machine, 100}));
    }
    int Notes() { return db.SelectValue(QStringLiteral("SELECT count(*) FROM NotePad"))->toInt(); }

    const QString insert = QStringLiteral("INSERT INTO NotePad (MachineID, NoteDate) VALUES (?, ?)");
    frmDatabaseWait *notice = nullptr;
    DbConnection holder;
};

// Each way a write reaches the engine: through the connection layer, and
// through a kept statement of the hot paths.
struct DatabaseWaitWrite {
    const char *name;
    std::function<bool(DbConnection &, const QString &, const QVariantList &)> write;
};

static const DatabaseWaitWrite DatabaseWaitWrites[] = {
    {"connection layer",
     [](DbConnection &db, const QString &sql, const QVariantList &values) { return db.Execute(sql, values); }},
    {"kept statement",
     [](DbConnection &db, const QString &sql, const QVariantList &values) {
         return MeasurementExecute(db, sql, values);
     }},
};

// Stop ends the wait at once with a clear error; nothing is written, the
// other program's write is kept, and the connection works afterwards.
TEST_F(DatabaseWaitTest, StopEndsTheWaitAndLosesNothing)
{
    for (const DatabaseWaitWrite &way : DatabaseWaitWrites) {
        SCOPED_TRACE(way.name);
        HoldWriteLock();
        const DatabaseWaitAction stop(notice, [this] { notice->cmdStop->click(); });
        EXPECT_FALSE(way.write(db, insert, {machine, 1}));
        EXPECT_TRUE(stop.Done());
        EXPECT_TRUE(stop.NoticeText().contains(QDir::toNativeSeparators(path))) << stop.NoticeText().toStdString();
        EXPECT_EQ(db.LastError().number, DbErrorNumber::FileInUse);
        EXPECT_TRUE(db.LastError().description.contains(QLatin1String("stopped")))
            << db.LastError().description.toStdString();
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(notice->WaitDepth(), 0);

        ASSERT_TRUE(holder.Commit());
        EXPECT_EQ(Notes(), 1);
        EXPECT_TRUE(way.write(db, insert, {machine, 2}));
        EXPECT_EQ(Notes(), 2);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM NotePad")));
    }
}

// The other program ends its write while the notice is up: the waiting write
// goes through and the notice goes.
TEST_F(DatabaseWaitTest, ReleasedLockLetsTheWriteThrough)
{
    for (const DatabaseWaitWrite &way : DatabaseWaitWrites) {
        SCOPED_TRACE(way.name);
        HoldWriteLock();
        const DatabaseWaitAction release(notice, [this] { EXPECT_TRUE(holder.Commit()); });
        EXPECT_TRUE(way.write(db, insert, {machine, 1})) << db.LastError().description.toStdString();
        EXPECT_TRUE(release.Done());
        EXPECT_FALSE(notice->isVisible());
        EXPECT_EQ(Notes(), 2);
        ASSERT_TRUE(db.Execute(QStringLiteral("DELETE FROM NotePad")));
    }
}

// A statement that an event runs during the wait and that finds the file
// locked too gives up at once; the waiting one goes on and gets through.
TEST_F(DatabaseWaitTest, AStatementRunInsideAWaitGivesUpAtOnce)
{
    HoldWriteLock();
    bool nestedWritten = true;
    qint32 nestedError = 0;
    const DatabaseWaitAction nested(notice, [&] {
        nestedWritten = db.Execute(insert, {machine, 5});
        nestedError = db.LastError().number;
        EXPECT_TRUE(notice->isVisible());
        EXPECT_TRUE(holder.Commit());
    });
    EXPECT_TRUE(db.Execute(insert, {machine, 1})) << db.LastError().description.toStdString();
    EXPECT_FALSE(db.LastError().IsSet());
    EXPECT_TRUE(nested.Done());
    EXPECT_FALSE(nestedWritten);
    EXPECT_EQ(nestedError, DbErrorNumber::FileInUse);
    EXPECT_EQ(notice->WaitDepth(), 0);
    EXPECT_EQ(Notes(), 2);
}

// A commit that waits for a reader to finish keeps its transaction: stopped,
// the transaction is still open and can be rolled back or committed later.
TEST_F(DatabaseWaitTest, CommitWaitsForAReader)
{
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.Execute(insert, {machine, 1}));
    {
        // The reader holds its lock until its snapshot ends.
        auto snapshot = std::make_unique<ReadSnapshot>(holder);
        ASSERT_TRUE(holder.SelectValue(QStringLiteral("SELECT count(*) FROM NotePad")));
        {
            const DatabaseWaitAction stop(notice, [this] { notice->cmdStop->click(); });
            EXPECT_FALSE(db.Commit());
            EXPECT_TRUE(stop.Done());
            EXPECT_EQ(db.LastError().number, DbErrorNumber::FileInUse);
            EXPECT_TRUE(db.InTransaction());
        }
        const DatabaseWaitAction release(notice, [&snapshot] { snapshot.reset(); });
        EXPECT_TRUE(db.Commit()) << db.LastError().description.toStdString();
        EXPECT_TRUE(release.Done());
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(holder.SelectValue(QStringLiteral("SELECT count(*) FROM NotePad"))->toInt(), 1);
}

// Two connections that would each wait for the other: the engine answers at
// once without waiting, and so does the connection, without a notice.
TEST_F(DatabaseWaitTest, ReaderThatWouldDeadlockGivesWayAtOnce)
{
    HoldWriteLock();
    ASSERT_TRUE(db.BeginTransaction());
    ASSERT_TRUE(db.SelectValue(QStringLiteral("SELECT count(*) FROM NotePad")));
    bool shown = false;
    const DatabaseWaitAction watch(notice, [&shown] { shown = true; });
    EXPECT_FALSE(db.Execute(insert, {machine, 1}));
    EXPECT_EQ(db.LastError().number, DbErrorNumber::FileInUse);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(db.Rollback());
    EXPECT_TRUE(holder.Commit());
}

// Without a lock waiter (no window) the connection tries until its time-out
// and reports the file in use.
TEST_F(DatabaseWaitTest, WithoutWaiterTheTimeOutEndsTheWait)
{
    frmDatabaseWait::Uninstall();
    DbConnection shortWait;
    shortWait.SetBusyTimeout(300);
    ASSERT_TRUE(shortWait.OpenSqlite(path));
    HoldWriteLock();
    EXPECT_FALSE(shortWait.Execute(insert, {machine, 1}));
    EXPECT_EQ(shortWait.LastError().number, DbErrorNumber::FileInUse);
    EXPECT_TRUE(shortWait.LastError().description.contains(QLatin1String("locked")));
    ASSERT_TRUE(holder.Commit());
    EXPECT_TRUE(shortWait.Execute(insert, {machine, 2}));
}
