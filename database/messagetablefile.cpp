/*
 * Reads, edits, merges and writes SQLite message tables, in which a Translate row holds a message
 * number and its texts in up to six language columns. The reader class keeps no state: a call
 * opens its own connection, works by SQL and returns plain values. A merge attaches the second
 * file to the installed file's connection, checks both layouts, then adds rows and fills blanks
 * inside one transaction. Writing a new file goes to a temporary path first and takes over the
 * target only after the data is committed. Because column and table names are put into the SQL
 * text, they come from range-checked numbers, fixed literals or names that passed a pattern check.
 */
#include "database/messagetablefile.h"
#include "common/messages.h"

#include "common/atomicfile.h"

#include "common/programfolder.h"
#include "database/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QVariant>

#include <cstdio>

namespace {

// Another program (the translation editor, an installer) may hold the file a
// moment; a lookup at start waits that long at most.
constexpr int kBusyTimeoutMs = 2000;

// Gives the connection its wait before opening, so the reader class and the merge share one limit.
// WriteMessageTableFile opens its temporary file directly and does not go through here.
bool openTable(DbConnection &db, const QString &path, DbOpenMode mode)
{
    db.SetBusyTimeout(kBusyTimeoutMs);
    return db.OpenSqlite(path, mode);
}

// Keeps Null apart from empty text: Null gives nullopt, while an empty string gives an optional
// that holds an empty string.
std::optional<QString> textOf(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

// Returns -1 when the query gives no value, so that a file without a usable Translate table
// differs from an empty table, which gives 0.
int countRows(DbConnection &db)
{
    const auto n = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM Translate"));
    return n ? n->toInt() : -1;
}

// Callers must keep the number within 1 to 6, since the result goes into SQL as a column name,
// which cannot be bound as a parameter. Language 3 gives Lang3.
QString languageColumn(int language)
{
    return QStringLiteral("Lang%1").arg(language);
}

class SqliteMessageTableFile final : public MessageTableFile
{
public:
    std::optional<LoadedMessageTable> Load(const QString &filePath, int language) override
    {
        if (language < 1 || language > 6)
            return std::nullopt;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return std::nullopt;
        // The columns are read by position below. For language 1 the query names Lang1 twice, so
        // English and Text come out equal. The rowid order decides which of several rows with one
        // number counts as the first.
        const auto rows = db.Select(QStringLiteral("SELECT rowid, Nrcrt, Lang1, %1 FROM Translate ORDER BY rowid")
                                        .arg(languageColumn(language)));
        if (!rows)
            return std::nullopt;
        LoadedMessageTable table;
        // Counts the rows read, also those skipped below. Three rows numbered 5, 5 and Null give a
        // RowCount of 3 but one entry in Messages.
        table.RowCount = static_cast<int>(rows->Count());
        table.Messages.reserve(rows->Count());
        for (const auto &row : rows->rows) {
            bool numbered = false;
            const qint32 number = row.value(1).toInt(&numbered);
            // A lookup takes the first row of a number.
            if (!numbered || row.value(1).isNull() || table.Messages.contains(number))
                continue;
            LoadedMessage message;
            // The rowid is what StoreTranslation matches on, so a later edit reaches this very row
            // even when other rows have the same number.
            message.RowKey = row.value(0).toLongLong();
            message.English = textOf(row.value(2));
            message.Text = textOf(row.value(3));
            table.Messages.insert(number, message);
        }
        return table;
    }

    int CountMessages(const QString &filePath) override
    {
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return -1;
        return countRows(db);
    }

    bool StoreTranslation(const QString &filePath, qint64 rowKey, int language, const QString &text) override
    {
        if (language < 1 || language > 6)
            return false;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadWrite))
            return false;
        // A rowid names at most one row, so a count of 0 means that the row is gone. That is
        // reported as false although the statement itself ran.
        qint64 changed = 0;
        return db.Execute(QStringLiteral("UPDATE Translate SET %1 = ? WHERE rowid = ?").arg(languageColumn(language)),
                          {text, rowKey}, &changed)
            && changed == 1;
    }

    // Row 1 supplies the language names and row 2 tells which languages are held. A failure leaves
    // the flags of the returned value at their defaults instead of giving a separate error.
    LanguageRows ReadLanguageRows(const QString &filePath) override
    {
        LanguageRows rows;
        DbConnection db;
        if (!openTable(db, filePath, DbOpenMode::ReadOnly))
            return rows;
        // Row `number`, when the query runs and has the six language columns.
        auto readRow = [&db](int number, bool &read) -> std::optional<std::array<QVariant, 6>> {
            const auto found =
                db.Select(QStringLiteral("SELECT * FROM Translate WHERE Nrcrt = ? ORDER BY rowid LIMIT 1"), {number});
            if (!found)
                return std::nullopt;
            std::array<int, 6> columns{};
            for (int i = 0; i < 6; ++i) {
                // Looking the columns up by name lets them stand anywhere in the table. One
                // missing language column makes the whole read count as failed.
                columns[size_t(i)] = found->ColumnIndex(languageColumn(i + 1));
                if (columns[size_t(i)] < 0)
                    return std::nullopt;
            }
            // Set before the test for an empty result, so that the caller can tell a readable
            // table that lacks this row from a table that cannot be read.
            read = true;
            if (found->IsEmpty())
                return std::nullopt;
            std::array<QVariant, 6> values;
            for (size_t i = 0; i < 6; ++i)
                values[i] = found->rows.at(0).value(columns[i]);
            return values;
        };
        if (const auto names = readRow(1, rows.NamesRead)) {
            for (size_t i = 0; i < 6; ++i)
                rows.Names[i] = textOf((*names)[i]);
        }
        // Row 2 is asked for only when the query for row 1 worked; row 1 itself may be absent. An
        // empty string in row 2 still counts as held, because only Null clears the flag.
        if (rows.NamesRead) {
            if (const auto held = readRow(2, rows.HeldRead)) {
                rows.HasHeldRow = true;
                for (size_t i = 0; i < 6; ++i)
                    rows.Held[i] = !(*held)[i].isNull();
            }
        }
        return rows;
    }
};

} // namespace

MessageTableFile &DatabaseMessageTableFile()
{
    // Created at the first call and shared by later callers. Sharing is possible because the class
    // has no fields and each method uses a connection of its own.
    static SqliteMessageTableFile file;
    return file;
}

namespace {

// Column names are read from the files and then joined into statements without quotes. FormNameID
// passes, while "My Column" or "2nd" does not.
bool plainIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The columns of `schema`.`table` in their stored order (plain names only:
// a table with any other column name is not used).
std::optional<QStringList> columnsOf(DbConnection &db, const QString &schema, const QString &table)
{
    const auto rows = db.Select(QStringLiteral("PRAGMA %1.table_info(%2)").arg(schema, table));
    if (!rows || rows->IsEmpty())
        return std::nullopt;
    const int nameColumn = rows->ColumnIndex(QStringLiteral("name"));
    QStringList names;
    for (const auto &row : rows->rows) {
        const QString name = row.value(nameColumn).toString();
        if (!plainIdentifier(name))
            return std::nullopt;
        names << name;
    }
    return names;
}

// The columns both tables have, in the installed table's order; nullopt when
// either table is missing or `key` is not among them.
std::optional<QStringList> sharedColumns(DbConnection &db, const QString &table, const QString &key)
{
    // In SQLite "main" is the file the connection was opened on, and "merged" is the name
    // MergeMessageTables attaches the source under. This must therefore run after the ATTACH.
    const auto own = columnsOf(db, QStringLiteral("main"), table);
    const auto other = columnsOf(db, QStringLiteral("merged"), table);
    if (!own || !other)
        return std::nullopt;
    QStringList shared;
    // The installed table's spelling is kept. It fits the other table too, since SQL column names
    // ignore case.
    for (const QString &column : *own) {
        if (other->contains(column, Qt::CaseInsensitive))
            shared << column;
    }
    if (!shared.contains(key, Qt::CaseInsensitive))
        return std::nullopt;
    return shared;
}

// Adds the rows of merged.`table` whose `key` main.`table` lacks; the number added, or -1.
qint64 addMissingRows(DbConnection &db, const QString &table, const QString &key, const QStringList &columns)
{
    // The same columns in the same order as the insert list, but read from the source: "Nrcrt,
    // Lang1" is matched by "s.Nrcrt, s.Lang1".
    QStringList picked;
    for (const QString &column : columns)
        picked << QStringLiteral("s.") + column;
    qint64 added = 0;
    // With numbers 1 and 2 installed and 2 and 3 in the source, only 3 is added. Rows without a
    // key are passed over. Inserting by source rowid keeps the source's order, on which the choice
    // of a number's first row rests.
    const bool ok = db.Execute(QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM merged.%1 s "
                                              "WHERE s.%4 IS NOT NULL AND NOT EXISTS "
                                              "(SELECT 1 FROM main.%1 t WHERE t.%4 = s.%4) ORDER BY s.rowid")
                                   .arg(table, columns.join(QStringLiteral(", ")),
                                        picked.join(QStringLiteral(", ")), key),
                               {}, &added);
    return ok ? added : -1;
}

// Fills the blank `column` of installed messages from the first new row of the
// same number whose text is visible; the number filled, or -1.
qint64 fillBlanks(DbConnection &db, const QString &column)
{
    // The inner query refers to main.Translate, the row being updated, so it is worked out anew
    // for each message number.
    const QString visible = QStringLiteral("(SELECT s.%1 FROM merged.Translate s WHERE s.Nrcrt = main.Translate.Nrcrt "
                                           "AND s.%1 IS NOT NULL AND TRIM(s.%1) <> '' ORDER BY s.rowid LIMIT 1)")
                                .arg(column);
    qint64 filled = 0;
    // The subquery stands in twice: as the new value, and in the condition that leaves out rows
    // with nothing to take. Without the second use, such rows would be set to Null and counted as
    // filled.
    const bool ok = db.Execute(QStringLiteral("UPDATE main.Translate SET %1 = %2 "
                                              "WHERE (%1 IS NULL OR TRIM(%1) = '') AND %2 IS NOT NULL")
                                   .arg(column, visible),
                               {}, &filled);
    return ok ? filled : -1;
}

} // namespace

MessageMergeOutcome MergeMessageTables(const QString &sourcePath, const QString &destPath, bool fillBlankTexts)
{
    MessageMergeOutcome outcome;
    // Resets the shared outcome before storing the reason, so no count survives a failure. The
    // later branches ignore the returned copy and rely on this change, which lets them still reach
    // the DETACH.
    auto fail = [&outcome](const QString &why) {
        outcome = MessageMergeOutcome();
        outcome.Error = why;
        return outcome;
    };
    const QString source = QDir::toNativeSeparators(sourcePath);
    const QString dest = QDir::toNativeSeparators(destPath);
    // ATTACH would create a missing file.
    if (!QFileInfo(sourcePath).isFile())
        return fail(GetMessageText(QStringLiteral("The message table %1 is missing."), 14674).arg(source));
    if (!QFileInfo(destPath).isFile())
        return fail(GetMessageText(QStringLiteral("The message table %1 is missing."), 14674).arg(dest));
    // Canonical paths resolve links and relative parts, so two spellings of one file compare
    // equal. A missing file has an empty canonical path, which is why both existence tests come
    // first.
    if (QFileInfo(sourcePath).canonicalFilePath() == QFileInfo(destPath).canonicalFilePath())
        return fail(GetMessageText(QStringLiteral("The message table %1 cannot be merged into itself."), 14675).arg(dest));

    DbConnection db;
    if (!openTable(db, destPath, DbOpenMode::ReadWrite))
        return fail(GetMessageText(QStringLiteral("The message table %1 cannot be opened: %2"), 14676).arg(dest, db.LastError().description));
    // The path is bound as a value, so quotes or spaces in it need no escaping.
    if (!db.Execute(QStringLiteral("ATTACH DATABASE ? AS merged"), {sourcePath}))
        return fail(GetMessageText(QStringLiteral("The message table %1 cannot be opened: %2"), 14676).arg(source, db.LastError().description));

    const auto translate = sharedColumns(db, QStringLiteral("Translate"), QStringLiteral("Nrcrt"));
    const auto forms = sharedColumns(db, QStringLiteral("FormTable"), QStringLiteral("FormID"));
    const auto newRows = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM merged.Translate"));
    // The layout is tested before the row count, because a source without a Translate table also
    // fails the count and would otherwise be reported as holding no messages.
    if (!translate || !forms) {
        fail(GetMessageText(QStringLiteral("%1 or %2 is not a message table (tables Translate and FormTable)."), 14677).arg(source, dest));
    } else if (!newRows || newRows->toLongLong() == 0) {
        fail(GetMessageText(QStringLiteral("The message table %1 holds no messages."), 14678).arg(source));
    } else if (!db.BeginTransaction()) {
        fail(GetMessageText(QStringLiteral("The message table %1 cannot be changed: %2"), 14679).arg(dest, db.LastError().description));
    } else {
        const qint64 added = addMissingRows(db, QStringLiteral("Translate"), QStringLiteral("Nrcrt"), *translate);
        // Skipped after a failed first step, so that the connection's last error still describes
        // that step.
        const qint64 formsAdded = added < 0 ? -1 : addMissingRows(db, QStringLiteral("FormTable"), QStringLiteral("FormID"), *forms);
        qint64 filled = 0;
        // The shared columns may include numeric ones such as FormNameID. A stored 0 trims to '0',
        // which is not blank, so such a column is filled only where it is Null.
        for (const QString &column : *translate) {
            if (!fillBlankTexts || filled < 0 || column.compare(QStringLiteral("Nrcrt"), Qt::CaseInsensitive) == 0)
                continue;
            const qint64 n = fillBlanks(db, column);
            // A failure sticks at -1 and stops the later columns. Otherwise the counts add up: 3
            // texts in one column and 2 in the next give 5.
            filled = n < 0 ? -1 : filled + n;
        }
        // The commit comes last in the condition, so it is tried only when the earlier steps
        // worked, and a failed commit ends in the same rollback as they do.
        if (added >= 0 && formsAdded >= 0 && filled >= 0 && db.Commit()) {
            outcome.Ok = true;
            outcome.Added = int(added);
            outcome.FormsAdded = int(formsAdded);
            outcome.Filled = int(filled);
        } else {
            // Copied before the rollback, which uses the same connection and could replace its
            // last error.
            const QString why = db.LastError().description;
            db.Rollback();
            fail(GetMessageText(QStringLiteral("The messages of %1 cannot be merged into %2: %3"), 14680).arg(source, dest, why));
        }
    }
    // Reached after success and after the failures that follow the ATTACH, when the transaction
    // has been ended by commit or rollback.
    db.Execute(QStringLiteral("DETACH DATABASE merged"));
    return outcome;
}

bool UpGradeMessage(const QString &strSourceFile, const QString &strDestFile, QString *error)
{
    const MessageMergeOutcome outcome = MergeMessageTables(strSourceFile, strDestFile, true);
    // Also written on success, when Error is empty, so a reason left in the caller's string by an
    // earlier call does not remain.
    if (error != nullptr)
        *error = outcome.Error;
    return outcome.Ok;
}

// A result of 0 is a success with no new message, so callers must test for -1. Blank installed
// texts stay blank here, unlike in UpGradeMessage.
int MergeShippedMessages()
{
    const QString shipped = ShippedMessageTablePath();
    const QString own = FindFileIgnoringCase(ProgramFile(MessageTableFileName()));
    const MessageMergeOutcome outcome = MergeMessageTables(shipped, own, false);
    return outcome.Ok ? outcome.Added : -1;
}

bool WriteMessageTableFile(const QString &path, const std::vector<MessageRow> &messages,
                           const std::vector<FormRow> &forms)
{
    const QFileInfo target(path);
    if (!QDir().mkpath(target.absolutePath()))
        return false;
    FileUnderConstruction build(path);
    if (!build.Create())
        return false;
    const QString temporaryPath = build.TemporaryPath();

    // The inner block ends the connection's life before the permissions are set and the file is
    // put in place. The steps are joined by &&, so the first failure skips the rest, and the
    // tables exist before the transaction for the rows begins.
    bool ok = false;
    {
        // The empty temporary file is an empty database.
        DbConnection db;
        ok = db.OpenSqlite(temporaryPath)
             && db.Execute(QStringLiteral("CREATE TABLE Translate (Nrcrt INTEGER NOT NULL, "
                                          "Lang1 TEXT, Lang2 TEXT, Lang3 TEXT, Lang4 TEXT, Lang5 TEXT, Lang6 TEXT, "
                                          "FormNameID INTEGER NOT NULL DEFAULT 0)"))
             && db.Execute(QStringLiteral("CREATE INDEX TranslateNrcrt ON Translate (Nrcrt)"))
             && db.Execute(QStringLiteral("CREATE TABLE FormTable (FormID INTEGER PRIMARY KEY, Description TEXT)"))
             && db.BeginTransaction();
        if (ok) {
            const QString insertMessage = QStringLiteral(
                "INSERT INTO Translate (Nrcrt, Lang1, Lang2, Lang3, Lang4, Lang5, Lang6, FormNameID) "
                "VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
            for (const MessageRow &row : messages) {
                QVariantList values{row.Nrcrt};
                // A missing text is bound as a Null of string type, so it is stored as Null and
                // stays distinct from an empty string.
                for (const auto &text : row.Lang)
                    values << (text ? QVariant(*text) : QVariant(QMetaType(QMetaType::QString)));
                values << row.FormNameID;
                if (!db.Execute(insertMessage, values)) {
                    ok = false;
                    break;
                }
            }
            for (const FormRow &row : forms) {
                if (!ok)
                    break;
                ok = db.Execute(QStringLiteral("INSERT INTO FormTable (FormID, Description) VALUES (?, ?)"),
                                {row.FormID, row.Description});
            }
            // The comma expression rolls back and then yields false. This line is reached only
            // when the transaction was begun.
            ok = ok ? db.Commit() : (db.Rollback(), false);
        }
    }
    if (!ok)
        return false;
    // Done under the temporary name, before the file takes its final place: the owner may read and
    // write, group and others may read.
    QFile::setPermissions(temporaryPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                             | QFileDevice::ReadOther);
    return build.Commit(FileUnderConstruction::Existing::Replace);
}
