#include "database/byteflags.h"

#include "database/connection.h"

#include <QFileInfo>

namespace {

// SQLite's user version of a measurement file once its marks are converted.
// The program writes no other value there; a file of another program that
// does keeps being scanned (harmless: nothing is pending).
constexpr qint64 kByteFlagsConvertedVersion = 1;

// A file SQLite opened read-only, or that this user cannot write (the file,
// or the folder that would take its journal).
bool ByteFlagsFileReadOnly(DbConnection &connection)
{
    if (connection.IsReadOnly())
        return true;
    const QFileInfo file(connection.FilePath());
    return !file.isWritable() || !QFileInfo(file.absolutePath()).isWritable();
}

} // namespace

const std::vector<ByteFlagColumn> &ByteFlagColumns()
{
    static const std::vector<ByteFlagColumn> columns = [] {
        std::vector<ByteFlagColumn> c;
        auto add = [&c](const char *table, const char *column) {
            c.push_back(ByteFlagColumn{QLatin1String(table), QLatin1String(column)});
        };
        for (const char *table : {"Data", "TimeSignalData", "EnvelopeData", "MEData"})
            add(table, "BaseLine");
        for (const char *column : {"BearInner1", "BearInner2", "BearInner3", "BearInner4"})
            add("Point", column);
        add("Direction", "RCollectBC");
        add("Direction", "RcollectTime");
        add("AlarmStatus", "FlagMustUpdate");
        add("GraphDatabase", "GGSpBoolean");
        add("GraphDatabase", "GPIsLine");
        add("GPlant", "GPSpBoolean");
        add("GPlant", "GMIsLine");
        add("GMachine", "GMSpBoolean");
        add("GMachine", "GDIsLine");
        return c;
    }();
    return columns;
}

bool ConvertByteFlags(DbConnection &connection)
{
    // An SQLite file records the conversion in its header: later openings
    // skip the scan, which reads every measurement table. A read-only file
    // is read as it is (every reader takes any value but 0 as true).
    const bool sqlite = connection.IsSqlite();
    if (sqlite) {
        const auto version = connection.SelectValue(QStringLiteral("PRAGMA user_version"));
        connection.ClearError();
        if (version && version->toLongLong() == kByteFlagsConvertedVersion)
            return true;
        if (ByteFlagsFileReadOnly(connection))
            return true;
    }
    // Only tables and columns that exist: a file of an older schema lacks some.
    std::vector<const ByteFlagColumn *> present;
    for (const ByteFlagColumn &c : ByteFlagColumns()) {
        const auto probe = connection.Select(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(c.Column, c.Table));
        if (probe)
            present.push_back(&c);
    }
    connection.ClearError();
    bool ok = true;
    const bool ownTransaction = connection.BeginTransaction();
    for (const ByteFlagColumn *c : present) {
        // Most files hold nothing to convert; the check keeps a read-only file unwritten.
        const auto pending = connection.SelectValue(
            QStringLiteral("SELECT COUNT(*) FROM %2 WHERE %1 <> 0 AND %1 <> ?").arg(c->Column, c->Table), {kByteTrue});
        if (!pending || pending->toLongLong() == 0)
            continue;
        ok = connection.Execute(QStringLiteral("UPDATE %2 SET %1 = ? WHERE %1 <> 0 AND %1 <> ?").arg(c->Column, c->Table),
                                {kByteTrue, kByteTrue})
            && ok;
    }
    if (ok && sqlite)
        ok = connection.Execute(QStringLiteral("PRAGMA user_version = %1").arg(kByteFlagsConvertedVersion));
    if (ownTransaction) {
        if (ok)
            ok = connection.Commit();
        if (!ok)
            connection.Rollback();
    }
    connection.ClearError();
    return ok;
}
