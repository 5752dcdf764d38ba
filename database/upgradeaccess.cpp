/*
 * Brings an older SQLite database file up to the current schema by adding the columns, tables,
 * indexes and version rows it lacks. A fixed list of steps drives the run, and a step does nothing
 * when its part is already there. The column names found are cached per table; changes to a table
 * must keep that cache true, because later steps and the index pass decide by it. The same step
 * list completes table definitions, so a table created whole has the columns a stepwise upgraded
 * one gets. Savepoints inside the run's transaction group statements that belong together.
 */
#include "database/upgradeaccess.h"

#include "database/connection.h"
#include "database/schemadefinition.h"

#include <QDateTime>
#include <QHash>
#include <QFileInfo>

#include <algorithm>
#include <optional>

namespace {

ColumnDef Col(const char *name, ColumnType type, const char *def, int size = 0, bool allowEmpty = false)
{
    ColumnDef c;
    c.name = QLatin1String(name);
    c.type = type;
    c.size = size;
    c.defaultSql = def ? QLatin1String(def) : QString();
    c.allowEmpty = allowEmpty;
    return c;
}
ColumnDef Byte(const char *name, const char *def = "0") { return Col(name, ColumnType::Byte, def); }
ColumnDef Single(const char *name, const char *def = "0") { return Col(name, ColumnType::Single, def); }
ColumnDef Long(const char *name, const char *def = "0") { return Col(name, ColumnType::Long, def); }
ColumnDef Comments() { return Col("UserComments", ColumnType::Text, nullptr, 255, true); }
ColumnDef Labels() { return Col("LabelDetails", ColumnType::Binary, nullptr); }

// The later columns and tables in the order they came: a column is added to
// a table the file has, a table (no column) created whole.
struct UpgradeStep
{
    const char *table;
    std::optional<ColumnDef> column;
};

// Built at the first call and shared afterwards. A column step for a table that also has a
// creating step, such as UserComments of TimeSignalData, serves files that already have the table;
// one created in this run has the column from the start.
const QVector<UpgradeStep> &UpgradeSteps()
{
    static const QVector<UpgradeStep> steps{
        {"Plant", Byte("FlagAlarm")},
        {"Machine", Byte("FlagAlarm")},
        {"Point", Byte("FlagAlarm")},
        {"Direction", Byte("FlagAlarm")},

        {"Direction", Byte("Triaxial")},
        {"Direction", Byte("TriaxialNo")},
        {"Direction", Byte("REVIV_FreqRange", "2")},
        {"Direction", Single("REVIV_Resolution", "3")},
        {"Direction", Byte("REVIV_Transducer")},
        {"Direction", Byte("REVIV_TransType")},
        {"Direction", Single("REVIV_TransSensitivity", "100.0")},
        {"Direction", Byte("REVIV_Trans_Power")},
        {"Direction", Byte("REVIV_SP_HI_PASS")},
        {"Direction", Byte("REVIV_SP_Sync")},
        {"Direction", Byte("REVIV_Tacho_Speed", "4")},
        {"Direction", Byte("REVIV_MeasureRPM")},
        {"Direction", Col("REVIV_UnitName", ColumnType::Text, nullptr, 32)},
        {"Direction", Byte("REVIV_SP_AverageType")},
        {"Direction", Byte("REVIV_SP_Window")},
        {"Direction", Byte("REVIV_Speed_Teeth", "1")},
        {"Direction", Byte("TotalHPF")},
        {"Direction", Byte("SpectraHPF")},
        {"Direction", Byte("TotalLPF")},
        {"Direction", Byte("TrendPlot", "255")},

        {"AlarmStatus", std::nullopt},
        {"MEData", std::nullopt},
        {"GMEData", std::nullopt},
        {"NarrowBand", std::nullopt},

        {"Data", Single("SavedSpeed")},
        {"Data", Single("JX_BCFreqFilter", "500")},
        {"Data", Single("JX_FreqRange", "1600")},

        {"TimeSignalData", std::nullopt},
        {"EnvelopeData", std::nullopt},

        {"Data", Comments()},
        {"Data", Long("Option")},
        {"Data", Byte("Detection")},
        {"Data", Byte("HPFilter")},
        {"Data", Byte("LPFilter")},
        {"Data", Byte("InstrumentType")},

        {"TimeSignalData", Comments()},
        {"TimeSignalData", Labels()},
        {"EnvelopeData", Comments()},
        {"EnvelopeData", Labels()},
        {"Data", Labels()},

        {"Direction", Single("RCollectEnv_FRange", "255")},
        {"Direction", Byte("HPFilter")},
        {"Direction", Byte("LPFilter")},
        {"Direction", Long("Option")},

        {"EnvelopeData", Single("SavedSpeed")},

        {"NotePad", Byte("IsBalancing")},
        {"NotePad", Col("BalancingData", ColumnType::Binary, nullptr)},
    };
    return steps;
}

class Upgrade
{
public:
    explicit Upgrade(DbConnection &db) : m_db(db) {}

    // Adds one column to an existing table; skipped when the table is missing
    // or the column is already there.
    void AddColumn(const char *table, const ColumnDef &column)
    {
        const QString name = QLatin1String(table);
        const QStringList &columns = Columns(name);
        if (columns.isEmpty() || columns.contains(column.name, Qt::CaseInsensitive))
            return;
        // The cache learns of the column only when the statement worked, so CreateIndexes does not
        // build on a column that is not there.
        if (m_db.Execute(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2").arg(name, ColumnSql(column))))
            m_columns[name.toLower()] << column.name;
    }

    // Creates one of the later tables whole, with the relations whose parent
    // the file has; an existing table of that name is left as it is.
    void CreateTable(const char *table)
    {
        const QString name = QLatin1String(table);
        const TableDef *def = FindTable(UpgradeTables(), name);
        if (!def || !Columns(name).isEmpty())
            return;
        QStringList existing;
        for (const RelationDef &r : UpgradeRelations()) {
            if (r.child == name && !Columns(r.parent).isEmpty())
                existing << r.parent;
        }
        // The check above has cached an empty list for this table. Dropping it makes the next
        // Columns call ask the database again; otherwise later steps would take the new table for
        // missing and its indexes would be skipped.
        m_columns.remove(name.toLower());
        // The table and its triggers come together or not at all.
        if (!m_db.Execute(QStringLiteral("SAVEPOINT NewTable")))
            return;
        // Created with the columns later steps add to it, which then find them.
        const TableDef full = WithUpgradeColumns({*def}).constFirst();
        bool ok = m_db.Execute(CreateTableSql(full, UpgradeRelations(), existing));
        for (const QString &sql : BooleanTriggerSql(full)) {
            if (ok)
                ok = m_db.Execute(sql);
        }
        // ROLLBACK TO undoes the statements but leaves the savepoint open, so RELEASE has to
        // follow in both cases.
        if (!ok)
            m_db.Execute(QStringLiteral("ROLLBACK TO NewTable"));
        m_db.Execute(QStringLiteral("RELEASE NewTable"));
    }

    // The relation and read indexes of every table the file has.
    void CreateIndexes()
    {
        QVector<IndexDef> indexes = MeasurementReadIndexes();
        QVector<RelationDef> relations = MeasurementRelations();
        relations << UpgradeRelations();
        for (const RelationDef &r : relations) {
            const IndexDef ix = RelationIndex(r);
            // The read indexes are in the list first, so a relation index is left out when one of
            // them starts with the same column of the same table. Relation indexes added on the
            // way count too: two relations of one child over the same first column end in one
            // index.
            const bool covered = std::any_of(indexes.cbegin(), indexes.cend(), [&](const IndexDef &o) {
                return o.table == ix.table && o.columns.first() == ix.columns.first();
            });
            if (!covered)
                indexes << ix;
        }
        for (const IndexDef &ix : indexes) {
            const QStringList &columns = Columns(ix.table);
            const bool present = std::all_of(ix.columns.cbegin(), ix.columns.cend(), [&](const QString &c) {
                return columns.contains(c, Qt::CaseInsensitive);
            });
            if (!present)
                continue;
            // An index of an older file that carries fewer columns is built anew.
            const auto had = m_db.Select(QStringLiteral("PRAGMA index_info(\"%1\")").arg(ix.name));
            // No rows mean that the index does not exist yet. One built over a single column whose
            // definition now has two is dropped and created again below; with equal counts it
            // stays, and IF NOT EXISTS makes the next statement do nothing.
            if (had && !had->IsEmpty() && had->Count() != ix.columns.size())
                m_db.Execute(QStringLiteral("DROP INDEX \"%1\"").arg(ix.name));
            m_db.Execute(CreateIndexSql(ix).replace(QStringLiteral("CREATE INDEX"),
                                                    QStringLiteral("CREATE INDEX IF NOT EXISTS")));
        }
    }

    // Rows of InfoDB are told apart by their position in rowid order, not by Contents: first the
    // version, second the creation time, third the last upgrade. With one row, the version is
    // updated and the other two are appended; with two, only the last is appended; with three or
    // more, the first and third are overwritten. A template file that has rows keeps them
    // unchanged.
    void WriteVersionRows(bool templateFile)
    {
        auto rows = m_db.Select(QStringLiteral("SELECT rowid, Contents, Value FROM InfoDB ORDER BY rowid"));
        if (!rows || !m_db.Execute(QStringLiteral("SAVEPOINT VersionRows")))
            return;
        bool ok = true;
        // Does nothing after a failure, so the calls can follow each other unchecked and the first
        // failure decides the rollback.
        auto append = [&](const QString &contents, const QString &value) {
            if (ok)
                ok = m_db.Insert(QStringLiteral("InfoDB"),
                                 {{QStringLiteral("Contents"), contents}, {QStringLiteral("Value"), value}});
        };
        const qsizetype count = rows->Count();
        if (count == 0) {
            append(QStringLiteral("Version"), CurrentSchemaVersion());
            append(QStringLiteral("Create"), DaySerialTextNow());
            append(QStringLiteral("Last Upgrade"), DaySerialTextNow());
        } else if (!templateFile) {
            ok = m_db.Execute(QStringLiteral("UPDATE InfoDB SET Value = ? WHERE rowid = ?"),
                              {CurrentSchemaVersion(), rows->rows.at(0).at(0)});
            if (ok && count >= 3)
                ok = m_db.Execute(QStringLiteral("UPDATE InfoDB SET Value = ? WHERE rowid = ?"),
                                  {DaySerialTextNow(), rows->rows.at(2).at(0)});
            if (count == 1)
                append(QStringLiteral("Create"), DaySerialTextNow());
            if (count <= 2)
                append(QStringLiteral("Last Upgrade"), DaySerialTextNow());
        }
        if (!ok)
            m_db.Execute(QStringLiteral("ROLLBACK TO VersionRows"));
        m_db.Execute(QStringLiteral("RELEASE VersionRows"));
    }

private:
    // The columns of a table as this run has left them (none: no such table);
    // each table is asked once.
    const QStringList &Columns(const QString &table)
    {
        // SQLite ignores case in table names, so the key is in small letters. The returned
        // reference points into the hash: use it before asking for another table, since an
        // insertion may move the entries.
        const QString key = table.toLower();
        auto it = m_columns.find(key);
        if (it == m_columns.end())
            it = m_columns.insert(key, m_db.TableColumns(table));
        return it.value();
    }

    DbConnection &m_db;
    QHash<QString, QStringList> m_columns;
};

} // namespace

// Changes its own copy of the list and appends missing columns in step order: a definition of
// EnvelopeData without them gets UserComments, LabelDetails and SavedSpeed. A column already
// present, in whatever case, keeps its definition.
QVector<TableDef> WithUpgradeColumns(QVector<TableDef> tables)
{
    for (const UpgradeStep &step : UpgradeSteps()) {
        if (!step.column)
            continue;
        for (TableDef &table : tables) {
            if (table.name.compare(QLatin1String(step.table), Qt::CaseInsensitive) != 0)
                continue;
            const bool present = std::any_of(table.columns.cbegin(), table.columns.cend(), [&](const ColumnDef &c) {
                return c.name.compare(step.column->name, Qt::CaseInsensitive) == 0;
            });
            if (!present)
                table.columns << *step.column;
        }
    }
    return tables;
}

QString CurrentSchemaVersion()
{
    return QStringLiteral("11");
}

QString DaySerialTextNow()
{
    // Local date and time as days since 30 December 1899, the time as a fraction: noon on 2
    // January 1900 gives "3.5". Fifteen significant digits leave ten decimals on a five-digit day
    // number, which is finer than a millisecond.
    const QDateTime now = QDateTime::currentDateTime();
    const double days = static_cast<double>(QDate(1899, 12, 30).daysTo(now.date()))
        + static_cast<double>(now.time().msecsSinceStartOfDay()) / 86400000.0;
    return QString::number(days, 'g', 15);
}

void UpgradeAccessSchema(const QString &path)
{
    UpgradeAccessSchema(path, nullptr);
}

// True means that the transaction was begun and committed, not that each step succeeded, since the
// steps return nothing. `error` may be null and is written only when the result is false.
bool UpgradeAccessSchema(const QString &path, DbError *error)
{
    DbConnection db;
    if (!db.OpenSqlite(path, DbOpenMode::ReadWrite)) {
        if (error)
            *error = db.LastError();
        return false;
    }
    Upgrade up(db);
    // One transaction for the whole run: a step that fails is skipped inside
    // it, and the file is written once at the end.
    const bool inTransaction = db.BeginTransaction();

    for (const UpgradeStep &step : UpgradeSteps()) {
        if (step.column)
            up.AddColumn(step.table, *step.column);
        else
            up.CreateTable(step.table);
    }

    // Runs after the steps, because an index is built only when its table has all the indexed
    // columns by then.
    up.CreateIndexes();

    up.CreateTable("InfoDB");
    // A template file by its full path: ".tp7" or ".tp8" anywhere in it, a
    // folder's name included, in small or capital letters.
    const QString fullName = QFileInfo(path).absoluteFilePath().toUpper();
    const bool templateFile = fullName.contains(QLatin1String(".TP7")) || fullName.contains(QLatin1String(".TP8"));
    up.WriteVersionRows(templateFile);
    bool ok = inTransaction;
    if (!inTransaction && error)
        *error = db.LastError();
    if (inTransaction && !db.Commit()) {
        // The error is taken before Rollback, which could replace it; the rollback ends a
        // transaction that a failed commit may leave open.
        if (error)
            *error = db.LastError();
        db.Rollback();
        ok = false;
    }
    db.Close();
    return ok;
}
