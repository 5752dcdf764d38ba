#include "database/transferfile.h"
#include "common/messages.h"

#include "database/connection.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>

// Access (Jet) transfer files made by other installations are read by the
// reader program beside this one (database/accessreader/mdbreader.cpp), in a
// process of its own: mdbtools' libmdb loops without end on some damaged
// pages and prints dumps to its standard output. The reader writes the table
// into a private SQLite file; past its time or memory limit it is killed, and
// a crash, a time-out or an answer that cannot be read refuses the file.

namespace {

QString &ReaderOverride()
{
    static QString program;
    return program;
}

int &TimeLimitOverride()
{
    static int milliseconds = 0;
    return milliseconds;
}

QString ReaderProgram()
{
    if (!ReaderOverride().isEmpty())
        return ReaderOverride();
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("orvanta-mdbreader"));
}

// About 10 s a megabyte of file, at least 10 s.
int TimeLimit(const QString &path)
{
    if (TimeLimitOverride() > 0)
        return TimeLimitOverride();
    const qint64 megabytes = QFileInfo(path).size() / (1024 * 1024) + 1;
    return int(std::min<qint64>(megabytes * 10000, 3600000));
}

QString Named(const QString &path, const QString &text)
{
    return text.arg(QDir::toNativeSeparators(path));
}

} // namespace

void SetAccessReaderProgram(const QString &program)
{
    ReaderOverride() = program;
}

void SetAccessReaderTimeLimit(int milliseconds)
{
    TimeLimitOverride() = milliseconds;
}

bool ReadAccessTable(const QString &path, const QString &table, DbRows &rows, QString &error,
                     const AccessReadWait &waiting)
{
    rows = DbRows();
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        error = GetMessageText(QStringLiteral("A temporary folder for reading the Access file cannot be made."), 14362);
        return false;
    }
    const QString answer = scratch.filePath(QStringLiteral("table.sqlite"));
    QProcess reader;
    reader.setProgram(ReaderProgram());
    reader.setArguments({QFileInfo(path).absoluteFilePath(), table, answer});
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.setStandardErrorFile(QProcess::nullDevice());
#if defined(__SANITIZE_ADDRESS__)
    // The checked build's reader would report libmdb's own leaks as a failure.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    reader.setProcessEnvironment(environment);
#endif
    const int limit = TimeLimit(path);
    reader.setChildProcessModifier([limit] {
        // In the child, before the reader starts: no core file, a processor
        // time limit behind the wall-clock one, and (unless the build's
        // address checker reserves its own large map) 1 GB of memory.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        const rlim_t seconds = rlim_t(limit / 1000 + 2);
        rlimit cpu{seconds, seconds};
        setrlimit(RLIMIT_CPU, &cpu);
#if !defined(__SANITIZE_ADDRESS__)
        const rlim_t bytes = rlim_t(1) << 30;
        rlimit memory{bytes, bytes};
        setrlimit(RLIMIT_AS, &memory);
#endif
    });
    reader.start(QIODevice::NotOpen);
    if (!reader.waitForStarted(5000)) {
        error = GetMessageText(QStringLiteral("The Access file %1 cannot be read: the Access reader (%2) cannot be started."), 14433)
                    .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(ReaderProgram()));
        return false;
    }
    bool finished = false, cancelled = false;
    if (waiting) {
        // The window that asked stays usable: its events run while the
        // reader works, and it may end the reading.
        QEventLoop loop;
        QElapsedTimer clock;
        clock.start();
        QTimer tick;
        tick.setInterval(50);
        QObject::connect(&reader, &QProcess::finished, &loop, &QEventLoop::quit);
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (clock.elapsed() >= limit || !waiting(clock.elapsed(), limit)) {
                cancelled = clock.elapsed() < limit;
                loop.quit();
            }
        });
        if (reader.state() != QProcess::NotRunning) {
            tick.start();
            loop.exec();
        }
        finished = reader.state() == QProcess::NotRunning;
    } else {
        finished = reader.waitForFinished(limit);
    }
    if (!finished) {
        reader.kill();
        reader.waitForFinished(5000);
        error = cancelled ? Named(path, GetMessageText(QStringLiteral("The Access file %1 was not read: the reading was cancelled."), 14434))
                          : Named(path, GetMessageText(QStringLiteral("The Access file %1 could not be read in time; it may be damaged."), 14435));
        return false;
    }
    if (reader.exitStatus() != QProcess::NormalExit) {
        error = Named(path, GetMessageText(QStringLiteral("The Access file %1 could not be read; it may be damaged."), 14436));
        return false;
    }
    switch (reader.exitCode()) {
    case 0: break;
    case 3: error = Named(path, GetMessageText(QStringLiteral("The Access file %1 cannot be opened or is damaged."), 14437)); return false;
    case 4: error = GetMessageText(QStringLiteral("The Access file %1 holds no %2 records."), 14438).arg(QDir::toNativeSeparators(path), table); return false;
    default: error = Named(path, GetMessageText(QStringLiteral("The Access file %1 could not be read; it may be damaged."), 14436)); return false;
    }
    DbConnection db;
    if (!db.OpenSqlite(answer, DbOpenMode::ReadOnly)) {
        error = Named(path, GetMessageText(QStringLiteral("The Access file %1 was read, but the Access reader gave an answer that cannot be read."), 14439));
        return false;
    }
    const auto names = db.Select(QStringLiteral("SELECT name FROM columns ORDER BY idx"));
    const auto values = names ? db.Select(QStringLiteral("SELECT * FROM rows ORDER BY rowid")) : std::nullopt;
    if (!names || !values || (!names->rows.isEmpty() && values->columns.size() != names->rows.size())) {
        error = Named(path, GetMessageText(QStringLiteral("The Access file %1 was read, but the Access reader gave an answer that cannot be read."), 14439));
        return false;
    }
    for (const QVector<QVariant> &name : names->rows)
        rows.columns << name.value(0).toString();
    if (!rows.columns.isEmpty())
        rows.rows = values->rows;
    return true;
}
