#include "database/maintenance.h"

#include "common/atomicfile.h"
#include "common/messages.h"
#include "database/hierarchytransaction.h"
#include "database/measurementdates.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <fcntl.h>
#include <future>
#include <limits>
#include <thread>
#include <unistd.h>

namespace {

const char *const kSpectrumTables[] = {"Data", "TimeSignalData", "EnvelopeData"};

// The run of one mode: its statements in one transaction, the first refusal
// ending it with the step's name.
class MaintenanceRun
{
public:
    MaintenanceRun(DbConnection &db, const MaintenanceProgress &progress, int steps)
        : m_db(db), m_progress(progress), m_steps(steps), m_transaction(db)
    {
        Report();
    }

    // Runs one statement of step `step`; false (and nothing more runs) when
    // the database refused it. `affected` receives the rows it changed.
    bool Run(const QString &step, const QString &sql, const QVariantList &values = {}, qint32 *affected = nullptr)
    {
        if (!m_outcome.FailedStep.isEmpty())
            return false;
        qint64 rows = 0;
        if (!m_db.Execute(sql, values, &rows)) {
            m_outcome.FailedStep = step;
            m_outcome.Error = FailureOf(m_db);
            m_transaction.Rollback();
            return false;
        }
        if (affected)
            *affected = static_cast<qint32>(std::min<qint64>(rows, std::numeric_limits<qint32>::max()));
        ++m_done;
        Report();
        return true;
    }

    MaintenanceFigures &Figures() { return m_outcome.Figures; }

    MaintenanceOutcome Finish()
    {
        if (m_outcome.FailedStep.isEmpty() && !m_transaction.Commit()) {
            m_outcome.FailedStep = GetMessageText(QStringLiteral("saving the changes"), 14416);
            m_outcome.Error = FailureOf(m_db);
        }
        if (!m_outcome.FailedStep.isEmpty()) {
            m_outcome.Figures = MaintenanceFigures();
            return m_outcome;
        }
        m_outcome.Done = true;
        if (m_progress)
            m_progress(1.0f);
        return m_outcome;
    }

private:
    void Report()
    {
        if (m_progress && m_steps > 0)
            m_progress(std::min(1.0f, static_cast<float>(m_done) / static_cast<float>(m_steps)));
    }

    DbConnection &m_db;
    const MaintenanceProgress &m_progress;
    int m_steps;
    int m_done = 0;
    HierarchyTransaction m_transaction;
    MaintenanceOutcome m_outcome;
};

qint32 *FigureOf(MaintenanceFigures &f, int table)
{
    switch (table) {
    case 0:
        return &f.Spectra;
    case 1:
        return &f.TimeSignals;
    default:
        return &f.Envelopes;
    }
}

// " X.MeasDate >= NotePad.NoteDate AND X.MeasDate < NotePad.NoteDate+1 ": the
// measurement lies on the note's day (notes are dated at their midnight).
QString OnNoteDay(const QString &alias)
{
    return QStringLiteral(" %1.MeasDate >= NotePad.NoteDate AND %1.MeasDate < NotePad.NoteDate+1 ").arg(alias);
}

// A measurement row of the note's machine on the note's day that meets
// `condition` (on alias X), reached through its direction and the
// direction's point. The row's own PointID takes no part: the measurement
// writers leave it at the column's default, and a machine copied from
// another database brings the keys of that database.
QString MachineDayHas(const char *table, const QString &condition)
{
    return QStringLiteral(" EXISTS (SELECT 1 FROM Point P INNER JOIN Direction R ON R.PointID = P.PointID"
                          " INNER JOIN %1 X ON X.DirectionID = R.DirectionID"
                          " WHERE P.MachineID = NotePad.MachineID AND %2 AND%3) ")
        .arg(QString::fromLatin1(table), condition, OnNoteDay(QStringLiteral("X")));
}

// Sets NotePad's keep marks: -1 where `keep` holds, 0 elsewhere, writing only
// the rows whose mark changes. An empty `keep` resets every mark.
QString SetNoteMarks(const QString &keep)
{
    const QString value = keep.isEmpty() ? QStringLiteral("0") : QStringLiteral("CASE WHEN %1 THEN -1 ELSE 0 END").arg(keep);
    return QStringLiteral("UPDATE NotePad SET FlagLogic = %1 WHERE COALESCE(FlagLogic, 2) <> %1").arg(value);
}

// The notes the date and number modes spare: a machine's day with a
// spectrum meeting `spectrum` or a time signal or envelope spectrum marked 1.
QString KeptNotes(const QString &spectrum)
{
    return QStringLiteral("(%1 OR %2 OR %3)")
        .arg(MachineDayHas("Data", spectrum), MachineDayHas("TimeSignalData", QStringLiteral("X.FlagLogic = 1")),
             MachineDayHas("EnvelopeData", QStringLiteral("X.FlagLogic = 1")));
}

} // namespace

MaintenanceOutcome DeleteByTransfer(DbConnection &db, double transDate, const MaintenanceProgress &progress)
{
    MaintenanceRun run(db, progress, 5);
    QVariantList values;
    const QString day = SqlDateEquals(QStringLiteral("NoteDate"), std::floor(transDate), values);
    run.Run(GetMessageText(QStringLiteral("deleting the notes"), 14419), QStringLiteral("DELETE FROM NotePad WHERE FlagLogic = 0 AND") + day, values,
            &run.Figures().Notes);
    for (int t = 0; t < 3; ++t) {
        values.clear();
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE BaseLine = 0 AND").arg(QLatin1String(kSpectrumTables[t]))
            + SqlDateEquals(QStringLiteral("TransDate"), transDate, values);
        run.Run(GetMessageText(QStringLiteral("deleting the measurements"), 14420), sql, values, FigureOf(run.Figures(), t));
    }
    values.clear();
    run.Run(GetMessageText(QStringLiteral("deleting the manual values"), 14421),
            QStringLiteral("DELETE FROM MEData WHERE") + SqlDateEquals(QStringLiteral("TransDate"), transDate, values),
            values, &run.Figures().ManualValues);
    return run.Finish();
}

MaintenanceOutcome DeleteByDate(DbConnection &db, double startDate, bool deleteNotes, const MaintenanceProgress &progress)
{
    // The measurement limit is the nearest day (halves to even), the notes'
    // the day the date lies in; a date without a time of day gives one day.
    const double limit = std::nearbyint(startDate);
    const double notesLimit = std::floor(startDate);
    MaintenanceRun run(db, progress, 6);
    const QString keep = deleteNotes ? KeptNotes(QStringLiteral("X.BaseLine <> 0")) : QString();
    if (run.Run(GetMessageText(QStringLiteral("marking the notes"), 14422), SetNoteMarks(keep)) && deleteNotes)
        run.Run(GetMessageText(QStringLiteral("deleting the notes"), 14419), QStringLiteral("DELETE FROM NotePad WHERE FlagLogic = 0 AND NoteDate <= ?"),
                {notesLimit}, &run.Figures().Notes);
    for (int t = 0; t < 3; ++t)
        run.Run(GetMessageText(QStringLiteral("deleting the measurements"), 14420),
                QStringLiteral("DELETE FROM %1 WHERE BaseLine = 0 AND MeasDate <= ?").arg(QLatin1String(kSpectrumTables[t])),
                {limit}, FigureOf(run.Figures(), t));
    run.Run(GetMessageText(QStringLiteral("deleting the manual values"), 14421), QStringLiteral("DELETE FROM MEData WHERE MeasDate <= ?"), {limit},
            &run.Figures().ManualValues);
    return run.Finish();
}

MaintenanceOutcome DeleteByNumber(DbConnection &db, qint32 keepCount, bool deleteNotes, const MaintenanceProgress &progress)
{
    if (keepCount < 0) {
        MaintenanceOutcome refused;
        refused.FailedStep = GetMessageText(QStringLiteral("reading the number of measurements to keep"), 14417);
        refused.Error = MissingRow(GetMessageText(QStringLiteral("The number of measurements to keep is not a whole number from 0 up."), 14418));
        return refused;
    }
    MaintenanceRun run(db, progress, 10);
    // Without the notes option every mark goes to 0 here; with it the marks
    // are set once the measurements that spare notes are known.
    if (!deleteNotes)
        run.Run(GetMessageText(QStringLiteral("marking the notes"), 14422), SetNoteMarks(QString()));
    for (int t = 0; t < 3; ++t) {
        // Kept: baselines, and the newest rows of each existing direction
        // (of equal dates the higher key). The rows that go are named
        // directly, the smaller set.
        const QString table = QLatin1String(kSpectrumTables[t]);
        const QString drop =
            QStringLiteral("COALESCE(BaseLine, 0) = 0 AND DataID IN (SELECT K.DataID FROM (SELECT X.DataID, X.DirectionID,"
                           " ROW_NUMBER() OVER (PARTITION BY X.DirectionID ORDER BY X.MeasDate DESC, X.DataID DESC) AS RN"
                           " FROM %1 X) K WHERE K.RN > ?"
                           " OR NOT EXISTS (SELECT 1 FROM Direction R WHERE R.DirectionID = K.DirectionID))")
                .arg(table);
        // The rows not kept go first, so that only the kept ones take their
        // mark (1) afterwards: no row is written just before it is deleted.
        run.Run(GetMessageText(QStringLiteral("deleting the measurements"), 14420), QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, drop), {keepCount},
                FigureOf(run.Figures(), t));
        run.Run(GetMessageText(QStringLiteral("marking the measurements"), 14423),
                QStringLiteral("UPDATE %1 SET FlagLogic = 1 WHERE COALESCE(FlagLogic, 2) <> 1").arg(table));
    }
    if (deleteNotes) {
        run.Run(GetMessageText(QStringLiteral("marking the notes"), 14422), SetNoteMarks(KeptNotes(QStringLiteral("X.FlagLogic = 1"))));
        run.Run(GetMessageText(QStringLiteral("deleting the notes"), 14419), QStringLiteral("DELETE FROM NotePad WHERE FlagLogic = 0"), {}, &run.Figures().Notes);
    }
    // Manual values: those beyond the newest of each point of kinds 1 to 3
    // go; the rest keep the mark 0.
    const QString drop = QStringLiteral(
        "DataID IN (SELECT K.DataID FROM (SELECT M.DataID, ROW_NUMBER() OVER (PARTITION BY M.PointID"
        " ORDER BY M.MeasDate DESC, M.DataID DESC) AS RN FROM MEData M INNER JOIN Point P ON P.PointID = M.PointID"
        " WHERE P.FlagKey <> '0') K WHERE K.RN > ?)");
    run.Run(GetMessageText(QStringLiteral("deleting the manual values"), 14421), QStringLiteral("DELETE FROM MEData WHERE %1").arg(drop), {keepCount},
            &run.Figures().ManualValues);
    run.Run(GetMessageText(QStringLiteral("marking the manual values"), 14424), QStringLiteral("UPDATE MEData SET FlagLogic = 0 WHERE COALESCE(FlagLogic, 2) <> 0"));
    return run.Finish();
}

std::optional<qint32> ParseKeepCount(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    for (const QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong value = t.toLongLong(&ok);
    if (!ok || value > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint32>(value);
}

DbResult<QVector<double>> ReadTransferDates(DbConnection &db)
{
    const auto rows = db.Select(QStringLiteral(
        "SELECT DISTINCT TransDate FROM Data WHERE FlagByte = 0 AND TransDate > 0 ORDER BY TransDate DESC"));
    if (!rows)
        return FailureOf(db);
    QVector<double> dates;
    dates.reserve(rows->rows.size());
    for (const auto &row : rows->rows)
        dates << row.value(0).toDouble();
    return dates;
}

// ---------------------------------------------------------------- repair and compaction

RepairOutcome RepairDatabaseFile(const QString &path, const MaintenanceProgress &progress)
{
    RepairOutcome out;
    auto report = [&](float fraction) {
        if (progress)
            progress(fraction);
    };
    const QFileInfo info(path);
    if (!info.isFile()) {
        out.Reason = GetMessageText(QStringLiteral("The database file %1 was not found."), 14064).arg(path);
        return out;
    }
    out.InitialBytes = static_cast<double>(info.size());
    FileUnderConstruction compacted(path);
    {
        // The check reads the file through a read-only connection. VACUUM
        // INTO copies about twice as fast from a connection opened for
        // writing; such a connection writes to the file only to roll back a
        // journal an interrupted transaction left beside it, so it serves
        // only where there is none, and a damaged file is never written.
        const bool journalBeside = QFile::exists(path + QStringLiteral("-journal")) || QFile::exists(path + QStringLiteral("-wal"));
        DbConnection db;
        if (!db.OpenSqlite(path, journalBeside ? DbOpenMode::ReadOnly : DbOpenMode::ReadWrite)) {
            out.Damaged = db.LastError().number == DbErrorNumber::NotADatabase;
            out.Reason = db.LastError().description;
            return out;
        }
        // The check and the compaction both only read the file: they run side
        // by side on two connections, and the copy is kept only once the
        // check has passed.
        struct Check
        {
            bool Opened = false;
            bool Read = false;
            DbError Error;
            QStringList Lines;
        };
        std::future<Check> checked = std::async(std::launch::async, [path] {
            Check result;
            DbConnection reader;
            result.Opened = reader.OpenSqlite(path, DbOpenMode::ReadOnly);
            if (result.Opened) {
                // Every page is read once: a large cache only costs its
                // allocation.
                reader.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
                if (const auto rows = reader.Select(QStringLiteral("PRAGMA integrity_check(20)"))) {
                    result.Read = true;
                    for (const auto &row : rows->rows)
                        result.Lines << row.value(0).toString();
                }
            }
            result.Error = reader.LastError();
            return result;
        });
        // The copy is written through this connection's page cache: a small
        // one hands its pages to the file as they are made (and the file to
        // the disk as it grows) instead of holding them back to the end. It
        // is not synced page by page either: it is a temporary file that
        // Commit syncs whole before it takes the database's place.
        db.Execute(QStringLiteral("PRAGMA cache_size = -2000"));
        db.Execute(QStringLiteral("PRAGMA synchronous = OFF"));
        QString compactFailure;
        bool compactedOk = compacted.Create(&compactFailure);
        if (compactedOk)
            compacted.WriteBackWhileGrowing();
        if (compactedOk && !db.Execute(QStringLiteral("VACUUM INTO ?"), {compacted.TemporaryPath()})) {
            compactFailure = db.LastError().description;
            compactedOk = false;
        }
        db.Close();
        const Check check = checked.get();
        if (!check.Opened || !check.Read) {
            out.Damaged = !check.Opened ? check.Error.number == DbErrorNumber::NotADatabase : true;
            out.Reason = check.Error.description;
            return out;
        }
        if (check.Lines != QStringList{QStringLiteral("ok")}) {
            out.Damaged = true;
            out.Reason = check.Lines.mid(0, 5).join(QLatin1Char('\n'));
            return out;
        }
        report(0.3f);
        if (!compactedOk) {
            out.Reason = compactFailure;
            return out;
        }
    }
    report(0.7f);
    // The compacted copy takes the file's place with the file's permissions.
    QFile::setPermissions(compacted.TemporaryPath(), QFile::permissions(path));
    // The system releases the replaced file (its cached pages, its blocks)
    // when its last handle closes: that handle is held across the renaming
    // and closed on a thread of its own, so that the caller does not wait for
    // the release of a large file.
    const int replaced = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    const bool committed = compacted.Commit(FileUnderConstruction::Existing::Replace, &out.Reason);
    if (replaced >= 0)
        std::thread([replaced] { ::close(replaced); }).detach();
    if (!committed)
        return out;
    out.FinalBytes = static_cast<double>(QFileInfo(path).size());
    out.Done = true;
    report(1.0f);
    return out;
}
